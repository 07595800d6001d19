// nightglaze-pack: the data archive from the command line.
//
//   nightglaze-pack pack DIR ARCHIVE      pack a folder tree
//   nightglaze-pack unpack ARCHIVE DIR    write the tree out again
//   nightglaze-pack list ARCHIVE          one line per file
//   nightglaze-pack verify ARCHIVE        read every file, report faults
//   nightglaze-pack key [STRING]          the twelve key bytes in hex
//
// It reads and writes with the game's own archive code, so what it accepts
// the game reads and what it writes the game reads.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "archive/Archive.h"
#include "archive/ArchiveKey.h"
#include "archive/ArchiveWriter.h"
#include "tools/pack/PackFiles.h"

namespace fs = std::filesystem;

namespace {

// Commands return these directly and main passes them on as the exit code: 1 when the work failed,
// 2 when the command line could not be used.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char* const kGeneralHelp =
    "usage: nightglaze-pack [--key STRING] COMMAND [ARGS]\n"
    "\n"
    "Reads and writes the game's data archives (data.dat).\n"
    "\n"
    "commands:\n"
    "  pack DIR ARCHIVE     pack the tree under DIR into ARCHIVE\n"
    "  unpack ARCHIVE DIR   write every file of ARCHIVE under DIR\n"
    "  list ARCHIVE         print path, size and stored size of every file\n"
    "  verify ARCHIVE       read every file and report any fault\n"
    "  key [STRING]         print the twelve key bytes of a key string in hex\n"
    "\n"
    "options:\n"
    "  --key STRING         the key string (default: the game's own)\n"
    "  --help               this text, or a command's own with COMMAND --help\n";

// Also the list of known commands: main looks a name up here before it dispatches. A new command
// needs an entry here and a branch in main, or it would end up in Key.
const std::map<std::string, const char*> kCommandHelp = {
    {"pack",
     "usage: nightglaze-pack pack [--key STRING] [--exclude PATTERN]... [--update] DIR ARCHIVE\n"
     "\n"
     "Packs the files and folders under DIR into ARCHIVE; they become the\n"
     "archive's root, so DIR/star.png is found as \"data\\star.png\" when ARCHIVE\n"
     "is data.dat. Each file is compressed when that saves at least a 32nd of it.\n"
     "\n"
     "  --exclude PATTERN  leave out files whose name or path under DIR\n"
     "                     matches PATTERN (* and ?); may be repeated\n"
     "  --update           do nothing when ARCHIVE already holds exactly\n"
     "                     these files with this key\n"},
    {"unpack",
     "usage: nightglaze-pack unpack [--key STRING] ARCHIVE DIR\n"
     "\n"
     "Writes every folder and file of ARCHIVE under DIR, which is made if\n"
     "needed. Names that would leave DIR are refused, and links already in\n"
     "DIR are neither overwritten nor written through.\n"},
    {"list",
     "usage: nightglaze-pack list [--key STRING] ARCHIVE\n"
     "\n"
     "Prints one line per file: its path, its size and its stored size,\n"
     "separated by tabs.\n"},
    {"verify",
     "usage: nightglaze-pack verify [--key STRING] ARCHIVE\n"
     "\n"
     "Opens ARCHIVE, finds and reads every file in it and reports each\n"
     "fault. The exit code is 0 only when there is none.\n"},
    {"key",
     "usage: nightglaze-pack key [STRING]\n"
     "\n"
     "Prints the twelve key bytes that a key string gives, in hex, so that\n"
     "other tools can read the game's archives. Without STRING, the --key\n"
     "option or the game's own key string.\n"},
};

// Filled by ParseArgs and only read afterwards. A repeated --key replaces the earlier one, while
// --exclude patterns add up.
struct Options {
    std::string command;
    std::vector<std::string> args;
    std::string key = NIGHTGLAZE_ARCHIVE_KEY;
    std::vector<std::string> excludes;
    bool update = false;
    bool help = false;
};

// Returns kFailed so that a caller can report and return, or report and record the result, in one
// statement.
int Error(const std::string& subject, const std::string& reason) {
    std::fprintf(stderr, "nightglaze-pack: %s: %s\n", subject.c_str(), reason.c_str());
    return kFailed;
}

int Usage(const std::string& problem) {
    std::fprintf(stderr, "nightglaze-pack: %s\nTry 'nightglaze-pack --help'.\n", problem.c_str());
    return kUsage;
}

// Options may stand before or after the command; "--" ends them.
bool ParseArgs(int argc, char** argv, Options& options, std::string& problem) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" is too short to be an option and counts as a plain argument.
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // Takes the value from "--key=abc" or from the argument after "--key". The second form
            // advances i, so the main loop does not read the value again; it is taken even when it
            // starts with a dash.
            auto value = [&](const std::string& name, std::string& out) {
                if (arg.rfind(name + "=", 0) == 0) {
                    out = arg.substr(name.size() + 1);
                    return true;
                }
                if (i + 1 >= argc) {
                    problem = name + " needs a value";
                    return false;
                }
                out = argv[++i];
                return true;
            };
            if (arg == "--") {
                optionsEnded = true;
            } else if (arg == "--help" || arg == "-h") {
                // Only noted here, because the command it belongs to may still follow; main picks
                // the text once all arguments are read.
                options.help = true;
            } else if (arg == "--update") {
                options.update = true;
            } else if (arg == "--key" || arg.rfind("--key=", 0) == 0) {
                if (!value("--key", options.key))
                    return false;
            } else if (arg == "--exclude" || arg.rfind("--exclude=", 0) == 0) {
                std::string pattern;
                if (!value("--exclude", pattern))
                    return false;
                options.excludes.push_back(pattern);
            } else {
                problem = "unknown option " + arg;
                return false;
            }
        } else if (options.command.empty()) {
            options.command = arg;
        } else {
            options.args.push_back(arg);
        }
    }
    return true;
}

std::string Hex(const archive::ArchiveKey& key) {
    std::string text;
    // Room for two hex digits and the closing null that snprintf writes.
    char byte[3];
    for (uint8_t b : key.bytes) {
        std::snprintf(byte, sizeof byte, "%02x", b);
        text += byte;
    }
    return text;
}

bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    in.seekg(0);
    out.resize(size_t(size));
    // Reading fewer bytes than the measured size counts as a failure. An empty file is fine
    // whatever the stream says about a read of zero bytes.
    return bool(in.read(reinterpret_cast<char*>(out.data()), size)) || size == 0;
}

// Patterns are tried on the path under DIR and on the bare name: "star.png" leaves that file out
// of every folder, "art/star.png" out of one only.
bool Excluded(const Options& options, const std::string& relative, const std::string& name) {
    for (const std::string& pattern : options.excludes) {
        if (pack_files::Matches(pattern, relative) || pack_files::Matches(pattern, name)) {
            return true;
        }
    }
    return false;
}

// Reads the tree under `dir` into `node`, names in byte order so that the
// same tree always packs the same way.
bool ReadTree(const Options& options, const fs::path& dir, const std::string& relative,
              archive::PackNode& node) {
    std::error_code error;
    std::vector<fs::path> children;
    fs::directory_iterator it(dir, error);
    // Both the constructor and increment report through `error` instead of throwing. A listing
    // that breaks off halfway is rejected below, so a partial folder is not packed as if it were
    // whole.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        children.push_back(it->path());
    }
    if (error) {
        Error(pack_files::Utf8Of(dir), error.message());
        return false;
    }
    std::sort(children.begin(), children.end());
    for (const fs::path& path : children) {
        const std::string name = pack_files::Utf8Of(path.filename());
        std::string childRelative = relative;
        if (!childRelative.empty())
            childRelative += '/';
        childRelative += name;
        // Comes before any reading, so an excluded folder is not entered and everything below it
        // is left out too.
        if (Excluded(options, childRelative, name))
            continue;
        // Follows links, so a link to a file is packed as that file's contents. Links to folders
        // need the separate IsLink check below.
        const fs::file_status target = fs::status(path, error);
        archive::PackNode child;
        child.name = name;
        child.written = pack_files::WriteTime(path);
        // One time serves for all three stamps, so the archive does not change merely because a
        // file was read.
        child.created = child.accessed = child.written;
        if (fs::is_directory(target)) {
            // A linked folder could lead back up the tree; only real ones are packed.
            if (pack_files::IsLink(path)) {
                std::fprintf(stderr, "nightglaze-pack: %s: linked folder left out\n",
                             pack_files::Utf8Of(path).c_str());
                continue;
            }
            child.directory = true;
            // An unreadable file or folder anywhere below ends the whole pack. Linked folders and
            // special files, in contrast, are reported and skipped without failing it.
            if (!ReadTree(options, path, childRelative, child))
                return false;
        } else if (fs::is_regular_file(target)) {
            if (!ReadWholeFile(path, child.data)) {
                Error(pack_files::Utf8Of(path), "cannot be read");
                return false;
            }
        } else {
            std::fprintf(stderr, "nightglaze-pack: %s: not a file or folder, left out\n",
                         pack_files::Utf8Of(path).c_str());
            continue;
        }
        node.children.push_back(std::move(child));
    }
    return true;
}

// The files and folders of a packed tree by path, for comparing with an
// archive.
void Flatten(const archive::PackNode& node, const std::string& prefix,
             std::map<std::string, const archive::PackNode*>& out) {
    for (const archive::PackNode& child : node.children) {
        const std::string path = prefix + child.name;
        // Points into the tree, so the tree must outlive the map and keep its children in place. A
        // folder "art" with a file gives the keys "art" and "art/star.png".
        out[path] = &child;
        if (child.directory)
            Flatten(child, path + "/", out);
    }
}

// Answers whether packing again would change anything in names, kinds or contents. Whatever cannot
// be opened, listed or read counts as no, which makes Pack write the archive afresh. Times are not
// compared, so touching a file does not cause a repack.
bool ArchiveHolds(const std::string& archivePath, const archive::ArchiveKey& key,
                  const archive::PackNode& root) {
    std::shared_ptr<archive::Archive> existing = archive::Archive::Open(archivePath, key);
    // Opening is not enough: the archive must also carry the very key asked for, or --update would
    // leave it under another one.
    if (!existing || existing->key != key)
        return false;
    std::vector<archive::Archive::Item> items;
    if (!existing->List(items))
        return false;
    std::map<std::string, const archive::PackNode*> wanted;
    Flatten(root, "", wanted);
    // Comparing the counts first lets the loop run in one direction only: it looks up each archive
    // item, and a wanted path missing from the archive already shows as a different count.
    if (items.size() != wanted.size())
        return false;
    std::vector<uint8_t> bytes;
    for (const archive::Archive::Item& item : items) {
        const auto found = wanted.find(item.path);
        if (found == wanted.end())
            return false;
        if (found->second->directory != item.entry.IsDirectory())
            return false;
        if (item.entry.IsDirectory())
            continue;
        if (!existing->ReadFile(item.entry, bytes) || bytes != found->second->data)
            return false;
    }
    return true;
}

int Pack(const Options& options) {
    if (options.args.size() != 2)
        return Usage("pack needs DIR and ARCHIVE");
    const fs::path dir = pack_files::PathOf(options.args[0]);
    const std::string archivePath = options.args[1];
    std::error_code error;
    if (!fs::is_directory(dir, error))
        return Error(options.args[0], "is not a folder");
    archive::PackNode root;
    root.directory = true;
    // The whole tree is held in memory before anything is written, and ArchiveHolds and
    // WriteArchive both work from that one copy.
    if (!ReadTree(options, dir, "", root))
        return kFailed;
    const archive::ArchiveKey key = archive::ArchiveKey::FromString(options.key);
    if (options.update && ArchiveHolds(archivePath, key, root))
        return kOk;

    std::vector<uint8_t> bytes;
    std::string why;
    if (!archive::WriteArchive(root, key, bytes, &why))
        return Error(archivePath, why);
    // Written beside the target and renamed over it, so that a failed pack
    // never leaves half an archive where the game looks for one.
    const std::string temporary = archivePath + ".part";
    {
        std::ofstream out(pack_files::PathOf(temporary), std::ios::binary | std::ios::trunc);
        if (!out)
            return Error(archivePath, "cannot be written");
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closed before the test, since buffered bytes may reach the disk only now and a full disk
        // would show up here. It also releases the file before the rename.
        out.close();
        if (!out) {
            fs::remove(pack_files::PathOf(temporary), error);
            return Error(archivePath, "cannot be written");
        }
    }
    fs::rename(pack_files::PathOf(temporary), pack_files::PathOf(archivePath), error);
    if (error) {
        // Takes the temporary file away again; an archive already at the target is left as it was.
        fs::remove(pack_files::PathOf(temporary), error);
        return Error(archivePath, "cannot be written");
    }
    return kOk;
}

// Null means the reason has already been printed, so callers return kFailed without a message of
// their own.
std::shared_ptr<archive::Archive> OpenOrReport(const Options& options, const std::string& path) {
    std::error_code error;
    // Checked separately so that a mistyped path gets a plain message instead of the archive
    // reader's.
    if (!fs::exists(pack_files::PathOf(path), error)) {
        Error(path, "no such file");
        return nullptr;
    }
    std::string why;
    std::shared_ptr<archive::Archive> opened =
        archive::Archive::Open(path, archive::ArchiveKey::FromString(options.key), &why);
    if (!opened)
        Error(path, why);
    return opened;
}

int List(const Options& options) {
    if (options.args.size() != 1)
        return Usage("list needs ARCHIVE");
    const std::string path = options.args[0];
    std::shared_ptr<archive::Archive> opened = OpenOrReport(options, path);
    if (!opened)
        return kFailed;
    std::vector<archive::Archive::Item> items;
    std::string why;
    // The result is kept until after the loop: whatever could be listed is printed first, then the
    // fault is reported and the exit code is 1.
    const bool whole = opened->List(items, &why);
    for (const archive::Archive::Item& item : items) {
        if (item.entry.IsDirectory())
            continue;
        const uint32_t stored =
            opened->IsStored(item.entry) ? item.entry.size : item.entry.packedSize;
        std::printf("%s\t%u\t%u\n", item.path.c_str(), item.entry.size, stored);
    }
    return whole ? kOk : Error(path, why);
}

// A name from an archive that can be written under the target folder:
// nothing that climbs out of it or means something else to the file system.
bool SafeComponent(const std::string& part) {
    // The explicit length 3 keeps the null character in the set; without it the string would end
    // before the null. The backslash is refused on every system, not only where it separates
    // folders.
    return !part.empty() && part != "." && part != ".." &&
           part.find_first_of(std::string("\\/\0", 3)) == std::string::npos;
}

// Keeps empty parts: "a//b" gives "a", "", "b" and "a/" gives "a", "", which SafeComponent then
// refuses. Even an empty path yields one part, so the caller may use back().
std::vector<std::string> SplitItemPath(const std::string& path) {
    std::vector<std::string> parts;
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

int Unpack(const Options& options) {
    if (options.args.size() != 2)
        return Usage("unpack needs ARCHIVE and DIR");
    const std::string path = options.args[0];
    const fs::path dir = pack_files::PathOf(options.args[1]);
    std::shared_ptr<archive::Archive> opened = OpenOrReport(options, path);
    if (!opened)
        return kFailed;
    std::vector<archive::Archive::Item> items;
    std::string why;
    // Stops before any folder is made when the listing is faulty, unlike List and Verify, which
    // carry on with what they got.
    if (!opened->List(items, &why))
        return Error(path, why);

    std::error_code error;
    fs::create_directories(dir, error);
    if (error)
        return Error(options.args[1], error.message());
    pack_files::Target target;
    if (!target.Open(dir, why))
        return Error(options.args[1], why);
    int result = kOk;
    std::vector<uint8_t> bytes;
    std::vector<std::pair<std::vector<std::string>, uint64_t>> folders;
    for (const archive::Archive::Item& item : items) {
        // Item paths join names with "/": the entry's own name must not hold
        // a separator, and no part of the path may climb out of DIR.
        std::string name;
        std::vector<std::string> parts = SplitItemPath(item.path);
        bool safe = opened->EntryName(item.entry, name) && SafeComponent(name);
        for (const std::string& part : parts)
            safe = safe && SafeComponent(part);
        if (!safe) {
            // Recorded, not returned: the remaining entries are still unpacked, and since nothing
            // sets result back to kOk, a single fault is enough for exit code 1.
            result = Error(path, "the entry \"" + item.path + "\" has an unsafe name; left out");
            continue;
        }
        const std::string leaf = parts.back();
        // A folder entry keeps its own name in `parts`, so Folder makes it as well. For the file
        // "art/star.png" only "art" is left, and `leaf` holds the name to write.
        if (!item.entry.IsDirectory())
            parts.pop_back();
        fs::path failed;
        if (!target.Folder(parts, failed, why)) {
            result = Error(pack_files::Utf8Of(failed), why);
            continue;
        }
        if (item.entry.IsDirectory()) {
            folders.emplace_back(std::move(parts), item.entry.written);
            continue;
        }
        // Read in full before Write is called, so broken data leaves no file behind and does not
        // touch one already there.
        if (!opened->ReadFile(item.entry, bytes)) {
            result = Error(path, "the data of \"" + item.path + "\" is broken");
            continue;
        }
        why = target.Write(parts, leaf, bytes, item.entry.written);
        if (!why.empty())
            result = Error(pack_files::Utf8Of(dir / pack_files::PathOf(item.path)), why);
    }
    // Folders last: writing into a folder moves its time.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        target.SetFolderTime(it->first, it->second);
    return result;
}

int Verify(const Options& options) {
    if (options.args.size() != 1)
        return Usage("verify needs ARCHIVE");
    const std::string path = options.args[0];
    std::shared_ptr<archive::Archive> opened = OpenOrReport(options, path);
    if (!opened)
        return kFailed;
    std::vector<archive::Archive::Item> items;
    std::string why;
    int result = kOk;
    // Goes on with the items that were listed, so that one run reports as many faults as it can.
    if (!opened->List(items, &why))
        result = Error(path, why);
    std::vector<uint8_t> bytes;
    size_t files = 0;
    for (const archive::Archive::Item& item : items) {
        if (item.entry.IsDirectory())
            continue;
        ++files;
        archive::FileEntry found;
        // The game finds files by their search form; one that its own name
        // does not find is as good as missing.
        if (!opened->Find(item.path, found)) {
            // No early exit here: the data is still read, so one file can be reported both for its
            // name and for its contents.
            result = Error(path, "\"" + item.path + "\" cannot be found by its own name");
        }
        if (!opened->ReadFile(item.entry, bytes)) {
            result = Error(path, "the data of \"" + item.path + "\" is broken");
        }
    }
    // Printed only after a run without faults; folders are not in the count.
    if (result == kOk)
        std::printf("%s: %zu files, all readable\n", path.c_str(), files);
    return result;
}

int Key(const Options& options) {
    if (options.args.size() > 1)
        return Usage("key takes one STRING");
    // An argument wins over --key, which in turn has replaced the built-in default in options.key.
    // No archive is opened.
    const std::string text = options.args.empty() ? options.key : options.args[0];
    std::printf("%s\n", Hex(archive::ArchiveKey::FromString(text)).c_str());
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string problem;
    const std::vector<std::string> arguments = pack_files::Arguments(argc, argv);
    std::vector<char*> utf8;
    utf8.reserve(arguments.size() + 1);
    // These pointers lead into the strings of `arguments`, which must stay alive and unchanged
    // while ParseArgs runs. It only reads them, so the const_cast merely fits the argv type.
    for (const std::string& argument : arguments)
        utf8.push_back(const_cast<char*>(argument.c_str()));
    // Ends the array as argv does; it is not part of the count passed on.
    utf8.push_back(nullptr);
    if (!ParseArgs(int(arguments.size()), utf8.data(), options, problem))
        return Usage(problem);
    // Asked for with --help, the text goes to standard output and counts as success. Without a
    // command it goes to standard error with exit code 2, so a script does not take it for a
    // result.
    if (options.command.empty()) {
        if (options.help) {
            std::fputs(kGeneralHelp, stdout);
            return kOk;
        }
        std::fputs(kGeneralHelp, stderr);
        return kUsage;
    }
    const auto help = kCommandHelp.find(options.command);
    // Tested before the help flag, so an unknown command with --help is still a usage error.
    if (help == kCommandHelp.end())
        return Usage("unknown command " + options.command);
    if (options.help) {
        std::fputs(help->second, stdout);
        return kOk;
    }
    // Refused instead of ignored, so that nobody believes --exclude had an effect on unpack, for
    // example.
    if ((!options.excludes.empty() || options.update) && options.command != "pack") {
        return Usage("--exclude and --update belong to pack");
    }
    if (options.command == "pack")
        return Pack(options);
    if (options.command == "unpack")
        return Unpack(options);
    if (options.command == "list")
        return List(options);
    if (options.command == "verify")
        return Verify(options);
    // Only "key" can get this far, because the lookup in kCommandHelp has turned away all unknown
    // names.
    return Key(options);
}
