// GoogleTest's main for tests that need a QApplication (offscreen unless told otherwise).
#include <gtest/gtest.h>

#include <QApplication>

// Variables this test program needs, as NAME=value|NAME=value: each program defines its own.
extern const char *const prismTestEnvironment;

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (const QByteArray &entry : QByteArray(prismTestEnvironment).split('|')) {
        const qsizetype eq = entry.indexOf('=');
        if (eq > 0 && qEnvironmentVariableIsEmpty(entry.left(eq).constData()))
            qputenv(entry.left(eq).constData(), entry.mid(eq + 1));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
