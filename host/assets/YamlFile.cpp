/*
 * Reads a file into memory under a size limit and turns its text into YAML nodes, whole or in
 * parts. Each route offers the text to FastYamlReader first; when that declines, Parse runs an
 * event pass that checks the text and, only if the pass finds nothing wrong, a second parse that
 * builds the nodes. Problems are appended to the caller's list. The two part-wise readers share
 * one sequence: start, fast attempt, start again, full parse. A caller must therefore be able to
 * drop what it has collected whenever start is called.
 */
#include "host/assets/YamlFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <sstream>

#include "host/assets/FastYamlReader.h"

namespace engine {
namespace {

// Thrown inside the event pass to stop at the first problem that makes the rest meaningless.
struct StopReading {};

// Walks the parser's events once: counts documents, finds duplicate keys, cycles, alias blow-up and depth.
class Checker final : public YAML::EventHandler {
public:
    Checker(const std::string& path, std::vector<LoadProblem>& problems) : path_(path), problems_(problems) {}

    void OnDocumentStart(const YAML::Mark& m) override {
        if (++documents_ > 1) Fail(m, "a second YAML document; a file holds one");
    }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& m, YAML::anchor_t a) override {
        Begin(m, nullptr);
        Leaf(a);
    }
    void OnScalar(const YAML::Mark& m, const std::string&, YAML::anchor_t a, const std::string& value) override {
        Begin(m, &value);
        Leaf(a);
    }
    void OnAlias(const YAML::Mark& m, YAML::anchor_t a) override {
        Begin(m, nullptr);
        // Anchor numbers count from 1, so 0 or a number not recorded yet has no size to add.
        if (a == 0 || a > anchors_.size()) return;
        Anchor& target = anchors_[a - 1];
        // An anchor is still open until its collection ends, so meeting its alias before then
        // means the node would contain itself. Its size is not known at that point either.
        if (target.open) Fail(m, "an alias refers to the node that contains it");
        aliasNodes_ += target.size;
        if (aliasNodes_ > YamlFile::kMaxAliasNodes)
            Fail(m, "aliases repeat more than " + std::to_string(YamlFile::kMaxAliasNodes) + " nodes");
        expanded_ += target.size;
    }
    void OnSequenceStart(const YAML::Mark& m, const std::string&, YAML::anchor_t a, YAML::EmitterStyle::value) override {
        Open(m, a, false);
    }
    void OnSequenceEnd() override { Close(); }
    void OnMapStart(const YAML::Mark& m, const std::string&, YAML::anchor_t a, YAML::EmitterStyle::value) override {
        Open(m, a, true);
    }
    void OnMapEnd() override { Close(); }

private:
    // What an alias to this anchor stands for: size is the node count of the finished node,
    // aliases inside it included, and open is true between the start and the end of a collection.
    struct Anchor {
        size_t size = 0;
        bool open = false;
    };
    // One collection being read. For a mapping, expectKey flips with each direct child, so in {a:
    // 1, b: 2} the nodes a and b are taken as keys and 1 and 2 as values.
    struct Frame {
        bool isMap = false;
        bool expectKey = true;
        std::set<std::string> keys;
        YAML::anchor_t anchor = 0;
        size_t expandedAtStart = 0;
    };

    void Fail(const YAML::Mark& m, const std::string& message) {
        // Throwing from the handler is what ends the parser's walk; Parse catches it and returns
        // false with this problem already in the list.
        problems_.push_back(LoadProblem{path_, m.line + 1, m.column + 1, message});  // marks count from 0
        throw StopReading{};
    }
    // A node starts: as a mapping key, a plain scalar is checked against the mapping's other keys.
    void Begin(const YAML::Mark& m, const std::string* scalar) {
        ++expanded_;
        if (stack_.empty() || !stack_.back().isMap) return;
        Frame& f = stack_.back();
        bool isKey = f.expectKey;
        // This flips for values and collections too, and before Open pushes the child's own frame.
        // Otherwise a nested node would leave the parent out of step and its next key would be
        // taken for a value.
        f.expectKey = !f.expectKey;
        if (isKey && scalar && !f.keys.insert(*scalar).second) Fail(m, "duplicate key '" + *scalar + "'");
    }
    void Leaf(YAML::anchor_t a) { Record(a, 1); }
    void Record(YAML::anchor_t a, size_t size) {
        if (a == 0) return;
        if (anchors_.size() < a) anchors_.resize(a);
        anchors_[a - 1].size = size;
        anchors_[a - 1].open = false;
    }
    void Open(const YAML::Mark& m, YAML::anchor_t a, bool isMap) {
        Begin(m, nullptr);
        // The test comes before the push, so kMaxDepth collections may be open at once and the
        // next one inside them fails.
        if (static_cast<int>(stack_.size()) >= YamlFile::kMaxDepth)
            Fail(m, "nesting deeper than " + std::to_string(YamlFile::kMaxDepth) + " levels");
        if (a != 0) {
            if (anchors_.size() < a) anchors_.resize(a);
            // Marked before the children arrive, so that OnAlias can recognise a reference back to
            // this node.
            anchors_[a - 1].open = true;
        }
        Frame f;
        f.isMap = isMap;
        f.anchor = a;
        // Begin has already counted this node, so one is taken off to include it in its own size.
        // For a first node &a [1, 2] the start is 0, the count at the end is 3, and Close records
        // 3.
        f.expandedAtStart = expanded_ - 1;
        stack_.push_back(std::move(f));
    }
    void Close() {
        if (stack_.empty()) return;
        Frame& f = stack_.back();
        Record(f.anchor, expanded_ - f.expandedAtStart);
        stack_.pop_back();
    }

    // Held by reference, as is the problem list, so both must outlive the checker; Parse uses it
    // within a single call.
    const std::string& path_;
    std::vector<LoadProblem>& problems_;
    int documents_ = 0;
    std::vector<Frame> stack_;
    std::vector<Anchor> anchors_;  // by anchor number (from 1)
    size_t expanded_ = 0;          // nodes so far, each alias counted as the nodes it repeats
    size_t aliasNodes_ = 0;
};

bool ReadText(const std::string& path, std::string& text, std::vector<LoadProblem>& problems) {
    auto fail = [&](const std::string& message) {
        problems.push_back(LoadProblem{path, 0, 0, message});
        return false;
    };
    // Non-blocking, so a named pipe given as a file cannot hang the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(std::string("cannot open file: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        bool dir = S_ISDIR(st.st_mode);
        ::close(fd);
        return fail(dir ? "is a directory, not a file" : "is not a regular file");
    }
    // Refuses an oversized file before reading any of it. The same limit is tested again in the
    // loop, because the file can grow after its size was taken.
    if (static_cast<unsigned long long>(st.st_size) > YamlFile::kMaxFileBytes) {
        ::close(fd);
        return fail("file larger than " + std::to_string(YamlFile::kMaxFileBytes >> 20) + " MB");
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data arrived; the same read is simply tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, since close may change errno before the message is made.
            int e = errno;
            ::close(fd);
            return fail(std::string("cannot read file: ") + std::strerror(e));
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > YamlFile::kMaxFileBytes) {
            ::close(fd);
            return fail("file larger than " + std::to_string(YamlFile::kMaxFileBytes >> 20) + " MB");
        }
    }
    ::close(fd);
    return true;
}

}  // namespace

bool YamlFile::Parse(const std::string& text, const std::string& path, YAML::Node& doc,
                     std::vector<LoadProblem>& problems) {
    // Most data files are plain YAML, read in one quick pass; the rest take the general parser's two.
    if (FastYamlReader::Read(text, doc)) return true;
    try {
        std::istringstream in(text);
        YAML::Parser parser(in);
        // The checker must finish before YAML::Load runs: the nodes are built only from text whose
        // depth, aliases and keys have passed.
        Checker checker(path, problems);
        bool any = false;
        while (parser.HandleNextDocument(checker)) any = true;
        // With no document in the text, doc becomes a null node and the result is still true.
        doc = any ? YAML::Load(text) : YAML::Node();
        return true;
    } catch (const StopReading&) {
        // The checker has already recorded the problem, so nothing is added here.
        return false;
    } catch (const YAML::Exception& e) {
        // Marks count from 0 and problems from 1. An exception without a position carries -1,
        // which becomes 0, the same value ReadText uses for problems of the file as a whole.
        problems.push_back(LoadProblem{path, std::max(0, e.mark.line + 1), std::max(0, e.mark.column + 1), e.msg});
        return false;
    }
}

bool YamlFile::Read(const std::string& path, YAML::Node& doc, std::vector<LoadProblem>& problems) {
    std::string text;
    return ReadText(path, text, problems) && Parse(text, path, doc, problems);
}

}  // namespace engine

namespace engine {
namespace {

// Reads a file and hands it to `fast`; when that declines, parses it in full for `whole`. `start` comes
// before each attempt.
bool ReadFastOrWhole(const std::string& path, const std::function<void()>& start,
                     const std::function<bool(std::string_view text)>& fast,
                     const std::function<void(const YAML::Node& doc)>& whole, std::vector<LoadProblem>& problems) {
    std::string text;
    // A file that cannot be read returns here, before start has been called even once.
    if (!ReadText(path, text, problems)) return false;
    start();
    if (fast(text)) return true;
    start();  // before the parse, whose problems would otherwise follow the first pass's
    YAML::Node doc;
    if (!YamlFile::Parse(text, path, doc, problems)) return false;
    whole(doc);
    return true;
}

}  // namespace

bool YamlFile::ReadInParts(const std::string& path, const std::function<void()>& start,
                           const std::function<bool(const YAML::Node& part)>& take,
                           std::vector<LoadProblem>& problems,
                           const std::function<bool(std::string_view key, const NumberTable& table)>& takeNumbers) {
    // When the document is handed over whole, the result of take is not looked at, as no further
    // fallback exists. True then means that the file was read and parsed, not that take accepted
    // it.
    return ReadFastOrWhole(
        path, start, [&](std::string_view text) { return FastYamlReader::ReadEntries(text, take, takeNumbers); },
        [&](const YAML::Node& doc) { take(doc); }, problems);
}

bool YamlFile::ReadTrailingListInParts(const std::string& path, const std::string& outer, const std::string& list,
                                       const std::function<void()>& start,
                                       const std::function<bool(const YAML::Node& head)>& head,
                                       const std::function<bool(const YAML::Node& entry)>& each,
                                       const std::function<void(const YAML::Node& doc)>& whole,
                                       std::vector<LoadProblem>& problems) {
    return ReadFastOrWhole(
        path, start, [&](std::string_view text) { return FastYamlReader::ReadTrailingList(text, outer, list, head, each); },
        whole, problems);
}

}  // namespace engine
