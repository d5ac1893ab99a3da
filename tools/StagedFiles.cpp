// Staged output files: temporary names, renames with signals blocked, and the sweeping of
// what a killed run left behind.
#include "StagedFiles.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopSignal = 0;

constexpr int HeldSignals[] = {SIGINT, SIGTERM, SIGHUP};

void noteSignal(int signal)
{
    stopSignal = signal;
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string baseOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

sigset_t heldSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : HeldSignals)
        sigaddset(&set, s);
    return set;
}

} // namespace

StagedFiles::StagedFiles()
{
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    action.sa_flags = SA_RESTART; // writes go on; the tool looks at the flag between files
    sigemptyset(&action.sa_mask);
    for (int s : HeldSignals)
        sigaction(s, &action, nullptr);
}

StagedFiles::~StagedFiles()
{
    discard();
}

std::string StagedFiles::stage(const std::string &target)
{
    const std::string folder = folderOf(target);
    if (std::find(m_foldersSwept.begin(), m_foldersSwept.end(), folder) == m_foldersSwept.end()) {
        removeLeftovers(folder);
        m_foldersSwept.push_back(folder);
    }
    // Hidden, and named after the target and this process, so that two runs never share one
    // and a later run can tell whose it is.
    std::string temporary = folder + "/." + baseOf(target) + "." + std::to_string(::getpid()) + Suffix;
    m_staged.emplace_back(temporary, target);
    return temporary;
}

std::string StagedFiles::commit()
{
    const sigset_t held = heldSet();
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &held, &previous);
    std::string error;
    if (stopSignal == 0) {
        for (const auto &[temporary, target] : m_staged) {
            if (std::rename(temporary.c_str(), target.c_str()) != 0) {
                // Only a folder that changed under us gets here; what is renamed stays.
                error.append("cannot rename ").append(temporary).append(" to ").append(target);
                error.append(": ").append(std::strerror(errno));
                break;
            }
        }
        if (error.empty())
            m_staged.clear();
    }
    discard();
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return error;
}

void StagedFiles::discard()
{
    for (const auto &staged : m_staged)
        ::unlink(staged.first.c_str());
    m_staged.clear();
}

int StagedFiles::interrupted()
{
    return stopSignal;
}

void StagedFiles::endByInterruption()
{
    const int s = stopSignal;
    std::signal(s, SIG_DFL);
    std::raise(s);
    std::_Exit(128 + s); // not reached: the default action ends the process
}

void StagedFiles::removeLeftovers(const std::string &folder)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] != '.' || !endsWith(name, Suffix))
            continue;
        // ".<target>.<pid>.prism-frames-partial": only a dead process's files are swept.
        const std::string stem = name.substr(0, name.size() - std::strlen(Suffix));
        const std::size_t dot = stem.rfind('.');
        if (dot == std::string::npos)
            continue;
        char *end = nullptr;
        const long pid = std::strtol(stem.c_str() + dot + 1, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno == EPERM)
            continue; // its writer still runs
        std::string path = folder;
        path.append("/").append(name);
        ::unlink(path.c_str());
    }
    ::closedir(dir);
}
