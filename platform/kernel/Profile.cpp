/*
 * Reads and writes ini files by loading the whole file into a list of sections for each call, with
 * no cache between calls. Reads look a value up in that list, or copy its names out; writes change
 * the list and save it whole. The list holds just sections and their entries, so a saved file has
 * no comment lines or blank lines. Nothing locks the file between load and save.
 */
#include "platform/kernel/Profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <vector>

namespace kernel {
namespace {

struct Entry {
    std::string key, value;
};
struct Section {
    std::string name;
    std::vector<Entry> entries;
};

// Text of blanks alone gives an empty string. Taking '\r' as a blank also strips the line ends of
// CRLF files, which are read in binary mode.
std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Sections in file order; lines before the first section header are ignored.
std::vector<Section> Load(const std::string& path)
{
    // A file that cannot be opened gives an empty list, which lets a write create it.
    std::vector<Section> sections;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';')
            continue;
        if (t[0] == '[') {
            size_t close = t.find(']');
            // "[ Main ]" has its bracket at 7, so six characters are taken and trimmed to "Main".
            // Without a closing bracket the rest of the line is the name.
            sections.push_back({Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)), {}});
            continue;
        }
        // The first '=' splits the line: "a=b=c" is key "a" with value "b=c".
        size_t eq = t.find('=');
        if (sections.empty() || eq == std::string::npos)
            continue;
        sections.back().entries.push_back({Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))});
    }
    return sections;
}

bool Save(const std::string& path, const std::vector<Section>& sections)
{
    std::string text;
    for (const Section& s : sections) {
        text += "[" + s.name + "]\n";
        for (const Entry& e : s.entries)
            text += e.key + "=" + e.value + "\n";
    }
    size_t slash = path.rfind('/');
    // Makes the last folder of the path only. The result is ignored because the folder usually
    // exists; if it is really absent, the fopen below fails.
    if (slash != std::string::npos)
        mkdir(path.substr(0, slash).c_str(), 0755);
    // The temporary file lies beside the target, so the rename stays on one file system and
    // readers see either the old file or the new one.
    std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that the file is closed even after a short write; it also reports
    // errors of data still buffered.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// Returns the first match, so a later section of the same name is not reached. The pointer goes
// into v and holds only until v grows or is erased from.
Section* Find(std::vector<Section>& v, const char* name)
{
    for (Section& s : v)
        if (strcasecmp(s.name.c_str(), name) == 0)
            return &s;
    return nullptr;
}

// Copies a NUL-separated list with a final extra NUL, cut to the buffer.
win::DWORD CopyList(const std::vector<std::string>& items, char* buffer, win::DWORD size)
{
    if (size < 2) {
        if (size == 1)
            buffer[0] = 0;
        return 0;
    }
    win::DWORD n = 0;
    for (const std::string& item : items) {
        for (char c : item) {
            // Two places stay reserved for the closing NULs. With size 6, "ab" and "cd" become
            // "ab", NUL, "c", NUL, NUL, and the result is 4, which is size - 2.
            if (n + 2 >= size) {
                buffer[n] = 0;
                buffer[n + 1] = 0;
                return size - 2;
            }
            buffer[n++] = c;
        }
        if (n + 2 >= size) {
            buffer[n] = 0;
            buffer[n + 1] = 0;
            return size - 2;
        }
        buffer[n++] = 0;
    }
    // The loop leaves n at size - 2 or less, so this NUL always fits. An empty list gives a single
    // NUL and 0.
    buffer[n] = 0;
    return n;
}

} // namespace

std::string ConfigDirectory()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative path is ignored and the home folder is used instead.
    if (xdg && xdg[0] == '/')
        return std::string(xdg);
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config";
}

std::string ProfilePath(const char* file)
{
    std::string name = file ? file : "";
    if (name.find('/') != std::string::npos)
        return name;
    return ConfigDirectory() + "/" + name;
}

} // namespace kernel

namespace win {

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* fallback,
                               char* buffer, DWORD size, const char* file)
{
    if (!buffer || size == 0 || !file)
        return 0;
    std::vector<kernel::Section> sections = kernel::Load(kernel::ProfilePath(file));
    // Tested before key, so a null section lists the names whatever key is.
    if (!section) {
        std::vector<std::string> names;
        for (const auto& s : sections)
            names.push_back(s.name);
        return kernel::CopyList(names, buffer, size);
    }
    kernel::Section* s = kernel::Find(sections, section);
    if (!key) {
        std::vector<std::string> keys;
        if (s)
            for (const auto& e : s->entries)
                keys.push_back(e.key);
        return kernel::CopyList(keys, buffer, size);
    }
    // The fallback is trimmed like a stored value, but its quotes are kept.
    std::string value = kernel::Trim(fallback ? fallback : "");
    if (s)
        for (const auto& e : s->entries)
            if (strcasecmp(e.key.c_str(), key) == 0) {
                value = e.value;
                // The length test keeps a lone quote from counting as both the opening and the
                // closing one.
                if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
                    value = value.substr(1, value.size() - 2);
                break;
            }
    // One place is kept for the NUL: "hello" in a buffer of 4 becomes "hel" and returns 3.
    DWORD n = std::min<DWORD>(static_cast<DWORD>(value.size()), size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = 0;
    return n;
}

int GetPrivateProfileIntA(const char* section, const char* key, int fallback, const char* file)
{
    char text[64];
    if (GetPrivateProfileStringA(section, key, "", text, sizeof text, file) == 0)
        return fallback;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // Leading digits count, so "12px" gives 12. Text that does not begin with a number gives 0,
    // not the fallback.
    return end == text ? 0 : static_cast<int>(v);
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file)
{
    if (!section || !file)
        return 0;
    std::string path = kernel::ProfilePath(file);
    std::vector<kernel::Section> sections = kernel::Load(path);
    kernel::Section* s = kernel::Find(sections, section);
    if (!key) {
        // Removes all sections of this name, not just the first one that Find returns.
        sections.erase(std::remove_if(sections.begin(), sections.end(),
                                      [section](const kernel::Section& x) { return strcasecmp(x.name.c_str(), section) == 0; }),
                       sections.end());
        return kernel::Save(path, sections);
    }
    if (!s) {
        // Removing a key from an absent section succeeds without touching the file.
        if (!value)
            return 1;
        sections.push_back({section, {}});
        // Taken after push_back, which may move the sections in memory.
        s = &sections.back();
    }
    auto& entries = s->entries;
    auto it = std::find_if(entries.begin(), entries.end(),
                           [key](const kernel::Entry& e) { return strcasecmp(e.key.c_str(), key) == 0; });
    // Line breaks in a value would start new lines of the file.
    std::string clean = value ? value : "";
    // Each break becomes one blank, so a CR LF pair leaves two.
    std::replace(clean.begin(), clean.end(), '\n', ' ');
    std::replace(clean.begin(), clean.end(), '\r', ' ');
    if (!value) {
        if (it != entries.end())
            entries.erase(it);
    } else if (it != entries.end()) {
        // Only the value changes; the key keeps its place and the spelling it has in the file.
        it->value = clean;
    } else {
        entries.push_back({key, clean});
    }
    return kernel::Save(path, sections);
}

} // namespace win
