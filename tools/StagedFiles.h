// Output files that appear all together or not at all. Each is written under a temporary
// name beside its target and renamed into place at the end, with interrupting signals held
// back while the renames run; an interrupted or failed run removes its temporary files and
// leaves every earlier output as it was. POSIX only; no Qt.
#pragma once

#include <string>
#include <utility>
#include <vector>

class StagedFiles {
public:
    // From here on SIGINT, SIGTERM and SIGHUP no longer end the process at once: they are
    // noted, and interrupted() tells. Temporary files that a killed run (one whose process
    // is gone) left in a folder are removed when a file in that folder is first staged.
    StagedFiles();
    // Removes whatever was staged and not committed.
    ~StagedFiles();
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    // The temporary path to write instead of `target`: a hidden name in the same folder,
    // so that the rename stays on one file system.
    std::string stage(const std::string &target);

    // Renames every staged file to its target, with the signals above blocked, so that an
    // interruption leaves either none or all of them in place. Returns an empty string, or
    // the reason the renames could not be done; then nothing staged is kept.
    std::string commit();

    // Removes every staged file that has not been committed.
    void discard();

    // The signal that asked the process to stop, or 0.
    static int interrupted();
    // Ends the process by the signal that interrupted it, as its default action would;
    // call it once the staged files are dealt with.
    [[noreturn]] static void endByInterruption();

    // The suffix of every temporary file; with the owner's process id before it.
    static constexpr const char *Suffix = ".prism-frames-partial";

private:
    void removeLeftovers(const std::string &folder);

    std::vector<std::pair<std::string, std::string>> m_staged; // temporary, target
    std::vector<std::string> m_foldersSwept;
};
