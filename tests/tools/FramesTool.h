// Starting the frame tool from a test, as ctest starts the test: directly, or through the
// emulator where the tool and the test were built for another processor.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

inline void startFramesTool(QProcess &process, QStringList args)
{
    const QStringList emulator = QString(PRISM_TOOL_EMULATOR).split(' ', Qt::SkipEmptyParts);
    if (emulator.isEmpty()) {
        process.start(PRISM_FRAMES_PATH, args);
        return;
    }
    args.prepend(PRISM_FRAMES_PATH);
    args = emulator.mid(1) + args;
    process.start(emulator.front(), args);
}

// Why the tool cannot be started here, or nothing. Qt starts a process with
// clone(CLONE_VM | CLONE_VFORK | CLONE_PIDFD), which Debian 12's qemu-user 7.2 refuses: under
// such an emulator no test can start the tool. (The cross build's frames_match test runs the
// tool under the emulator all the same, from outside.)
inline std::string framesToolCannotStart()
{
    static const std::string why = [] {
        if (QString(PRISM_TOOL_EMULATOR).isEmpty())
            return std::string();
        QProcess probe;
        startFramesTool(probe, {"--help"});
        if (!probe.waitForStarted(60000))
            return "the emulator cannot start a process the way Qt starts it: " + probe.errorString().toStdString();
        probe.waitForFinished(60000);
        return std::string();
    }();
    return why;
}

// A test of the tool as a process: skipped, with the reason, where it cannot be started.
class FramesToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = framesToolCannotStart(); !why.empty())
            GTEST_SKIP() << why;
    }
};
