#include "host/assets/FastYamlReader.h"

#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/reflect/NumberTable.h"

namespace engine {
namespace {

// The text leaves the subset: the general parser takes it from the start.
struct Declined {};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Characters a plain scalar may hold here: inside a scalar none of them ends it or means anything else.
bool IsPlainChar(char c) {
    return IsAlnum(c) || c == ' ' || c == '_' || c == '.' || c == '+' || c == '-' || c == '/' || c == '(' ||
           c == ')';
}

bool IsNullText(std::string_view s) { return s == "null" || s == "Null" || s == "NULL"; }

// Nodes are built the way yaml-cpp's own node builder makes them (its node API has no other way to give a
// node its position in the file): created in one memory holder, marked, typed, tagged and styled, then added
// to their parent once complete.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text), memory_(std::make_shared<YAML::detail::memory_holder>()) {}

    YAML::Node Document() {
        Start();
        YAML::detail::node& root = BlockNode(Column());
        if (p_ < s_.size()) throw Declined{};
        return HandOut(root);
    }

    // The top-level mapping one entry at a time, each in a memory holder of its own that `each` is the last
    // to hold. An anchor could be repeated by a later entry, so it declines (the whole tree is read instead).
    void Entries(const std::function<bool(const YAML::Node&)>& each, const FastYamlReader::NumbersTaker& numbers) {
        entryByEntry_ = true;
        numbers_ = numbers ? &numbers : nullptr;
        Start();
        const int col = Column();
        if (!AtKey()) throw Declined{};
        Enter();
        KeySet keys;
        for (;;) {
            memory_ = std::make_shared<YAML::detail::memory_holder>();
            YAML::detail::node* entry = nullptr;
            if (!NumberEntry(col, keys)) {
                entry = &Make(YAML::NodeType::Map, "?", YAML::EmitterStyle::Block);
                MapEntry(col, keys, *entry);
            }
            bool last = AtEnd() || Column() < col;
            if (!last && (Column() > col || !AtKey())) throw Declined{};
            if (last && p_ < s_.size()) throw Declined{};
            if (entry && !each(HandOut(*entry))) throw Declined{};
            if (last) break;
        }
        --depth_;
    }

    // A one-key document whose value's trailing block sequence under `list` is handed out entry by entry;
    // an alias there names an anchor of its own entry.
    void TrailingList(std::string_view outer, std::string_view list,
                      const std::function<bool(const YAML::Node&)>& head,
                      const std::function<bool(const YAML::Node&)>& each) {
        outerKey_ = outer;
        listKey_ = list;
        head_ = &head;
        each_ = &each;
        Start();
        const int col = Column();
        if (!AtKey()) throw Declined{};
        Enter();
        KeySet keys;
        headMemory_ = memory_;
        YAML::detail::node& top = Make(YAML::NodeType::Map, "?", YAML::EmitterStyle::Block);
        MapEntry(col, keys, top);
        if (p_ < s_.size()) throw Declined{};  // another top-level key
        if (!listStreamed_ && !head(HandOut(*outerValue_))) throw Declined{};
        --depth_;
    }

private:
    void Start() {
        for (char c : s_)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f) throw Declined{};  // tabs, CR, ...
        if (NextContentLine() < 0) throw Declined{};  // an empty document is the general reader's null
    }
    // A node can only be handed out through a collection's iterator.
    YAML::Node HandOut(YAML::detail::node& n) {
        YAML::detail::node& holder = memory_->create_node();
        holder.set_type(YAML::NodeType::Sequence);
        holder.push_back(n, memory_);
        YAML::detail::iterator_base<YAML::detail::iterator_value> it(holder.begin(), memory_);
        return YAML::Node(static_cast<const YAML::Node&>(*it));
    }

    // The keys of one mapping so far: a short list, hashed once it grows (a hostile file may hold a million).
    class KeySet {
    public:
        bool Contains(std::string_view key) const {
            if (!hashed_.empty()) return hashed_.count(key) != 0;
            for (std::string_view seen : list_)
                if (seen == key) return true;
            return false;
        }
        bool Insert(std::string_view key) {
            if (hashed_.empty()) {
                for (std::string_view seen : list_)
                    if (seen == key) return false;
                list_.push_back(key);
                if (list_.size() > 32) hashed_.insert(list_.begin(), list_.end());
                return true;
            }
            return hashed_.insert(key).second;
        }

    private:
        std::vector<std::string_view> list_;
        std::unordered_set<std::string_view> hashed_;
    };

    struct Plain {
        size_t end = 0;   // after the last character kept (trailing spaces dropped)
        size_t stop = 0;  // where scanning stopped
        bool isKey = false;
    };

    char At(size_t i) const { return i < s_.size() ? s_[i] : '\0'; }
    int Column() const { return static_cast<int>(p_ - lineStart_); }
    YAML::Mark Here() const {
        YAML::Mark m;
        m.pos = static_cast<int>(p_);
        m.line = line_;
        m.column = Column();
        return m;
    }
    bool AtEnd() const { return p_ >= s_.size(); }
    void SkipSpaces() {
        while (At(p_) == ' ') ++p_;
    }
    void NewLine() {
        ++p_;
        ++line_;
        lineStart_ = p_;
    }
    // A comment starts at '#' after a space or at the start of a line.
    bool AtComment() const { return At(p_) == '#' && (p_ == lineStart_ || s_[p_ - 1] == ' '); }
    bool AtLineEnd() const { return AtEnd() || At(p_) == '\n' || AtComment(); }
    void EndLine() {
        if (!AtLineEnd()) throw Declined{};
        while (!AtEnd() && At(p_) != '\n') ++p_;
        if (!AtEnd()) NewLine();
    }
    // From a line start, past blank and comment lines to the first character of the next line with content;
    // its column, or -1 at the end of the text.
    int NextContentLine() {
        for (;;) {
            SkipSpaces();
            if (AtEnd()) return -1;
            if (At(p_) == '\n') {
                NewLine();
                continue;
            }
            if (AtComment()) {
                EndLine();
                continue;
            }
            if (p_ == lineStart_ && (At(p_) == '%' || s_.substr(p_, 3) == "---" || s_.substr(p_, 3) == "..."))
                throw Declined{};  // directives and document markers
            return Column();
        }
    }
    bool AtSequenceEntry() const {
        char next = At(p_ + 1);
        return At(p_) == '-' && (next == ' ' || next == '\n' || next == '\0');
    }
    void Enter() {
        if (++depth_ > FastYamlReader::kMaxDepth) throw Declined{};
    }

    // Scans a plain scalar at p_ without moving; false when none starts here or it holds anything unusual.
    // A key is looked at several times (is a key next? then read it): the last answer is kept for its place.
    bool ScanPlain(bool flow, Plain& out) const {
        if (p_ != scanned_.at || flow != scanned_.flow) {
            scanned_.at = p_;
            scanned_.flow = flow;
            scanned_.plain = Plain{};
            scanned_.ok = ScanPlainAt(flow, scanned_.plain);
        }
        if (scanned_.ok) out = scanned_.plain;
        return scanned_.ok;
    }
    bool ScanPlainAt(bool flow, Plain& out) const {
        char c0 = At(p_);
        bool starts = IsAlnum(c0) || c0 == '_' || c0 == '/' || c0 == '(' || c0 == '.' ||
                      ((c0 == '-' || c0 == '+') && (IsAlnum(At(p_ + 1)) || At(p_ + 1) == '.'));
        if (!starts) return false;
        size_t i = p_;
        for (;; ++i) {
            char c = At(i);
            if (c == ':') {
                char next = At(i + 1);
                if (next == ' ' || next == '\n' || next == '\0' || (flow && (next == ',' || next == ']' || next == '}'))) {
                    out.isKey = true;
                    break;
                }
                return false;
            }
            if (c == '\n' || c == '\0') break;
            if (flow && (c == ',' || c == ']' || c == '}')) break;
            if (c == '#') {
                if (s_[i - 1] == ' ') break;
                return false;
            }
            if (!IsPlainChar(c)) return false;
        }
        out.stop = i;
        while (i > p_ && s_[i - 1] == ' ') --i;
        out.end = i;
        return true;
    }
    // A quoted scalar at p_ that ends on its line: its closing quote and its text; false for anything
    // unusual (a line break, an escaped single quote, an escape other than \n \t \\ \" \/).
    bool ScanQuoted(size_t& close, std::string* text = nullptr) const {
        char q = At(p_);
        size_t i = p_ + 1;
        for (; At(i) != q; ++i) {
            char c = At(i);
            if (c == '\0' || c == '\n' || static_cast<unsigned char>(c) >= 0x80) return false;
            if (c == '\\' && q == '"') {
                char e = At(++i);
                if (e == 'n') c = '\n';
                else if (e == 't') c = '\t';
                else if (e == '\\' || e == '"' || e == '/') c = e;
                else return false;
            }
            if (text) *text += c;
        }
        if (q == '\'' && At(i + 1) == '\'') return false;  // an escaped quote
        close = i;
        return true;
    }
    bool AtQuote() const { return At(p_) == '"' || At(p_) == '\''; }
    // A quoted key is followed straight by ':' and a space or line end.
    bool QuotedKeyEnds(size_t close) const {
        char next = At(close + 2);
        return At(close + 1) == ':' && (next == ' ' || next == '\n' || next == '\0');
    }
    bool AtKey() const {
        if (AtQuote()) {
            size_t close;
            return ScanQuoted(close) && QuotedKeyEnds(close);
        }
        Plain k;
        return ScanPlain(false, k) && k.isKey;
    }

    // "&name" before a value: the value can be repeated below as "*name".
    struct Anchored {
        bool on = false;
        std::string_view name;
        YAML::Mark mark;
        size_t nodesAtStart = 0;
    };
    std::string_view AnchorName() {
        size_t start = ++p_;
        while (IsAlnum(At(p_)) || At(p_) == '_' || At(p_) == '-') ++p_;
        if (p_ == start) throw Declined{};
        return s_.substr(start, p_ - start);
    }
    Anchored AnchorHere() {
        Anchored a;
        if (At(p_) != '&') return a;
        if (entryByEntry_) throw Declined{};
        a.on = true;
        a.mark = Here();
        a.name = AnchorName();
        if (At(p_) != ' ' && At(p_) != '\n' && !AtEnd()) throw Declined{};
        SkipSpaces();
        if (At(p_) == '*' || At(p_) == '&') throw Declined{};  // an alias takes no anchor, a node one
        a.nodesAtStart = nodes_;
        return a;
    }
    // The anchored node is marked where its anchor is, as the general parser does.
    void Keep(const Anchored& a, YAML::detail::node& n) {
        if (!a.on) return;
        n.set_mark(a.mark);
        if (!anchors_.emplace(a.name, KeptNode{&n, nodes_ - a.nodesAtStart}).second) throw Declined{};  // redefined
    }
    // An alias is the anchored node itself; only a complete one, so no node contains itself.
    YAML::detail::node& Alias() {
        std::string_view name = AnchorName();
        auto k = anchors_.find(name);
        if (k == anchors_.end()) throw Declined{};
        nodes_ += k->second.nodes;
        aliasNodes_ += k->second.nodes;
        if (aliasNodes_ > FastYamlReader::kMaxAliasNodes) throw Declined{};
        return *k->second.node;
    }

    YAML::detail::node& Make(YAML::NodeType::value type, const char* tag, YAML::EmitterStyle::value style) {
        ++nodes_;
        YAML::detail::node& n = memory_->create_node();
        n.set_mark(Here());
        n.set_type(type);
        n.set_tag(tag);
        n.set_style(style);
        return n;
    }
    // A scalar node marked at p_.
    YAML::detail::node& Scalar(std::string_view text, const char* tag) {
        ++nodes_;
        YAML::detail::node& n = memory_->create_node();
        n.set_mark(Here());
        if (*tag == '?' && IsNullText(text)) {
            n.set_null();
        } else {
            n.set_scalar(std::string(text));
            n.set_tag(tag);
        }
        return n;
    }
    // A key of a block or flow mapping: plain and not null, or quoted; never repeated. p_ moves past its ':'.
    YAML::detail::node& Key(bool flow, KeySet& keys) {
        std::string_view text;
        size_t colon;
        bool quoted = AtQuote();
        if (quoted) {
            size_t close;
            if (!ScanQuoted(close) || !QuotedKeyEnds(close) || s_.substr(p_, close - p_).find('\\') != s_.npos)
                throw Declined{};  // escaped keys are left to the general reader's duplicate check
            text = s_.substr(p_ + 1, close - p_ - 1);
            colon = close + 1;
        } else {
            Plain k;
            if (!ScanPlain(flow, k) || !k.isKey) throw Declined{};
            text = s_.substr(p_, k.end - p_);
            if (IsNullText(text)) throw Declined{};
            colon = k.stop;
        }
        if (!keys.Insert(text)) throw Declined{};  // the general reader reports it
        lastKey_ = text;
        YAML::detail::node& n = Scalar(text, quoted ? "!" : "?");
        p_ = colon + 1;
        return n;
    }

    // An entry "key: [numbers]" or "key: [[numbers], ...]" ending its line, handed to numbers_ as text
    // instead of as nodes. False with nothing moved when the entry is not one, or numbers_ leaves it: the entry
    // is then read into nodes as every other one, so the stricter shape here never decides what is accepted.
    bool NumberEntry(int col, KeySet& keys) {
        if (!numbers_) return false;
        const size_t p = p_, lineStart = lineStart_;
        const int line = line_;
        auto restore = [&] {
            p_ = p;
            lineStart_ = lineStart;
            line_ = line;
            return false;
        };
        Plain k;
        if (AtQuote() || !ScanPlain(false, k) || !k.isKey) return false;
        const std::string_view key = s_.substr(p_, k.end - p_);
        if (IsNullText(key) || keys.Contains(key)) return false;
        p_ = k.stop + 1;
        SkipSpaces();
        if (At(p_) != '[') return restore();
        table_.numbers.clear();
        table_.rowEnds.clear();
        try {
            if (!NumberList()) return restore();
            SkipSpaces();
            if (!AtLineEnd()) return restore();
            EndLine();
            if (NextContentLine() > col) return restore();
        } catch (const Declined&) {
            return restore();
        }
        if (!(*numbers_)(key, table_)) return restore();
        keys.Insert(key);
        return true;
    }
    // "[n, n, ...]" or "[[n, n], [n, n], ...]" at p_ into table_; false for any other shape.
    bool NumberList() {
        ++p_;  // the '['
        FlowSpace();
        if (At(p_) != '[') return FlowItems([&] { return NumberText(); });
        return FlowItems([&] {
            if (At(p_) != '[') return false;
            ++p_;
            FlowSpace();
            if (!FlowItems([&] { return NumberText(); })) return false;
            table_.rowEnds.push_back(table_.numbers.size());
            return true;
        });
    }
    // The items of a flow list from its first, each read by `item`, through the closing ']'.
    template <class Item>
    bool FlowItems(Item&& item) {
        for (;;) {
            if (!item()) return false;
            FlowSpace();
            if (At(p_) == ']') {
                ++p_;
                return true;
            }
            if (At(p_) != ',') return false;
            ++p_;
            FlowSpace();
        }
    }
    // A plain scalar followed on its line by ',' or ']'; whether it is a number is the taker's to decide.
    bool NumberText() {
        // The usual case, a decimal right up to its ',' or ']', is the scalar the general scan would find.
        size_t i = p_ + (At(p_) == '-');
        if (IsDigit(At(i))) {
            while (IsDigit(At(i)) || At(i) == '.' || At(i) == 'e' || At(i) == 'E' || At(i) == '+' || At(i) == '-') ++i;
            if (At(i) == ',' || At(i) == ']') {
                table_.numbers.push_back(s_.substr(p_, i - p_));
                p_ = i;
                return true;
            }
        }
        Plain v;
        if (!ScanPlain(true, v) || v.isKey || v.stop >= s_.size() || (s_[v.stop] != ',' && s_[v.stop] != ']'))
            return false;
        table_.numbers.push_back(s_.substr(p_, v.end - p_));
        p_ = v.end;
        return true;
    }

    // A mapping or sequence whose first line starts at p_, in column `col`; returns at the next line with
    // content (or the end of the text).
    YAML::detail::node& BlockNode(int col) {
        if (AtSequenceEntry()) return BlockSequence(col);
        if (AtKey()) return BlockMap(col);
        throw Declined{};
    }

    YAML::detail::node& BlockMap(int col) {
        Enter();
        YAML::detail::node& map = Make(YAML::NodeType::Map, "?", YAML::EmitterStyle::Block);
        KeySet keys;
        for (;;) {
            MapEntry(col, keys, map);
            if (AtEnd() || Column() < col) break;
            if (Column() > col || !AtKey()) throw Declined{};
        }
        --depth_;
        return map;
    }

    // "key: value" of a block mapping in column `col`, added to `map`.
    void MapEntry(int col, KeySet& keys, YAML::detail::node& map) {
        YAML::detail::node& key = Key(false, keys);
        const bool topEntry = head_ && depth_ == 1, listEntry = head_ && depth_ == 2 && lastKey_ == listKey_;
        if (topEntry && lastKey_ != outerKey_) throw Declined{};
        SkipSpaces();
        Anchored anchor = AnchorHere();
        YAML::detail::node* value;
        if (AtLineEnd()) {
            EndLine();
            int next = NextContentLine();
            if (listEntry && next >= col && AtSequenceEntry()) {
                StreamList(next, key, map);
                if (!AtEnd() && Column() >= col) throw Declined{};  // an entry after the list
                return;
            }
            if (next > col) value = &BlockNode(next);
            else if (next == col && AtSequenceEntry()) value = &BlockSequence(col);  // a sequence not indented
            else throw Declined{};                                                  // a null value
        } else {
            value = &InlineValue(col);
        }
        Keep(anchor, *value);
        map.insert(key, *value, memory_);
        if (topEntry) outerValue_ = value;
    }

    // The trailing list of TrailingList: `map` (with the list empty) to `head`, then each entry, each in a
    // memory holder of its own.
    void StreamList(int col, YAML::detail::node& key, YAML::detail::node& map) {
        map.insert(key, Make(YAML::NodeType::Sequence, "?", YAML::EmitterStyle::Block), memory_);
        if (!(*head_)(HandOut(map))) throw Declined{};
        listStreamed_ = true;
        Enter();
        EachSequenceItem(
            col,
            [&] {
                // An entry's aliases name its own anchors only: the nodes of those before it are freed.
                anchors_.clear();
                memory_ = std::make_shared<YAML::detail::memory_holder>();
            },
            [&](YAML::detail::node& item) {
                if (!(*each_)(HandOut(item))) throw Declined{};
            });
        --depth_;
        memory_ = headMemory_;
    }

    YAML::detail::node& BlockSequence(int col) {
        Enter();
        YAML::detail::node& seq = Make(YAML::NodeType::Sequence, "?", YAML::EmitterStyle::Block);
        EachSequenceItem(
            col, [] {}, [&](YAML::detail::node& item) { seq.push_back(item, memory_); });
        --depth_;
        return seq;
    }

    // The entries of a block sequence in column `col`, from its first '-': `before` ahead of each, `take`
    // with each entry read.
    template <class Before, class Take>
    void EachSequenceItem(int col, Before&& before, Take&& take) {
        for (;;) {
            before();
            ++p_;  // the '-'
            SkipSpaces();
            Anchored anchor = AnchorHere();
            YAML::detail::node* item;
            if (AtLineEnd()) {
                EndLine();
                int next = NextContentLine();
                if (next <= col) throw Declined{};  // a null entry
                item = &BlockNode(next);
            } else if (AtSequenceEntry() || AtKey()) {
                if (anchor.on) throw Declined{};  // "- &a key: v" anchors the key
                item = &BlockNode(Column());      // "- - x" or "- key: value" with the mapping's lines below
            } else {
                item = &InlineValue(col);
            }
            Keep(anchor, *item);
            take(*item);
            if (AtEnd() || Column() < col || (Column() == col && !AtSequenceEntry())) break;
            if (Column() > col) throw Declined{};
        }
    }

    // A value that ends its line, in a block whose lines start in column `col`; returns at the next line
    // with content. A following line indented deeper would continue it: left to the general reader.
    YAML::detail::node& InlineValue(int col) {
        YAML::detail::node& n = FlowOrScalar(false);
        SkipSpaces();
        EndLine();
        if (NextContentLine() > col) throw Declined{};
        return n;
    }

    YAML::detail::node& FlowOrScalar(bool flow) {
        char c = At(p_);
        if (c == '[') return FlowCollection(false);
        if (c == '{') return FlowCollection(true);
        if (c == '"' || c == '\'') return Quoted();
        if (c == '*') return Alias();
        Plain v;
        if (!ScanPlain(flow, v) || v.isKey) throw Declined{};
        if (flow && (v.stop >= s_.size() || s_[v.stop] == '#')) throw Declined{};
        if (flow && s_[v.stop] == '\n') {
            // It would go on over the line break unless the next line closes it.
            size_t next = v.stop;
            while (At(next) == ' ' || At(next) == '\n') ++next;
            if (At(next) != ',' && At(next) != ']' && At(next) != '}') throw Declined{};
        }
        YAML::detail::node& n = Scalar(s_.substr(p_, v.end - p_), "?");
        p_ = v.end;
        return n;
    }

    YAML::detail::node& FlowValue() {
        Anchored anchor = AnchorHere();
        YAML::detail::node& n = FlowOrScalar(true);
        Keep(anchor, n);
        return n;
    }

    YAML::detail::node& Quoted() {
        size_t i;
        std::string text;
        if (!ScanQuoted(i, &text)) throw Declined{};
        YAML::detail::node& n = Scalar(text, "!");
        p_ = i + 1;
        SkipSpaces();
        if (At(p_) == ':') throw Declined{};  // a quoted key
        return n;
    }

    // Spaces and line breaks between flow tokens. The general parser takes a continued line at any indent
    // but the first column (where "---" or "..." would end the document); a blank line is left to it.
    void FlowSpace() {
        for (;;) {
            SkipSpaces();
            if (At(p_) != '\n') break;
            NewLine();
            SkipSpaces();
            if (At(p_) == '\n' || Column() == 0) throw Declined{};
        }
        if (AtEnd() || At(p_) == '#') throw Declined{};
    }

    // "[a, b]" or "{k: v, l: w}", perhaps over several lines; no empty entries, no trailing comma.
    YAML::detail::node& FlowCollection(bool isMap) {
        Enter();
        const char close = isMap ? '}' : ']';
        YAML::detail::node& n =
            Make(isMap ? YAML::NodeType::Map : YAML::NodeType::Sequence, "?", YAML::EmitterStyle::Flow);
        KeySet keys;
        ++p_;
        FlowSpace();
        if (At(p_) == close) {
            ++p_;
        } else {
            for (;;) {
                if (isMap) {
                    YAML::detail::node& key = Key(true, keys);
                    if (At(p_) != ' ') throw Declined{};
                    FlowSpace();
                    if (At(p_) == ',' || At(p_) == '}') throw Declined{};  // a null value
                    n.insert(key, FlowValue(), memory_);
                } else {
                    n.push_back(FlowValue(), memory_);
                }
                FlowSpace();
                if (At(p_) == close) {
                    ++p_;
                    break;
                }
                if (At(p_) != ',') throw Declined{};
                ++p_;
                FlowSpace();
                if (At(p_) == close) throw Declined{};
            }
        }
        --depth_;
        return n;
    }

    std::string_view s_;
    struct Scanned {
        size_t at = SIZE_MAX;
        bool flow = false, ok = false;
        Plain plain;
    };
    mutable Scanned scanned_;  // ScanPlain's last answer
    YAML::detail::shared_memory_holder memory_;
    size_t p_ = 0, lineStart_ = 0;
    int line_ = 0;
    int depth_ = 0;
    struct KeptNode {
        YAML::detail::node* node;
        size_t nodes;  // counting the nodes its own aliases repeat
    };
    std::unordered_map<std::string_view, KeptNode> anchors_;
    size_t nodes_ = 0;       // nodes so far, each alias counted as the nodes it repeats
    size_t aliasNodes_ = 0;  // nodes repeated by aliases
    bool entryByEntry_ = false;
    const FastYamlReader::NumbersTaker* numbers_ = nullptr;
    NumberTable table_;  // reused from one number entry to the next
    // TrailingList's state.
    std::string_view lastKey_, outerKey_, listKey_;
    const std::function<bool(const YAML::Node&)>* head_ = nullptr;
    const std::function<bool(const YAML::Node&)>* each_ = nullptr;
    YAML::detail::shared_memory_holder headMemory_;
    YAML::detail::node* outerValue_ = nullptr;
    bool listStreamed_ = false;
};

}  // namespace

bool FastYamlReader::Read(std::string_view text, YAML::Node& doc) {
    try {
        doc = Reader(text).Document();
        return true;
    } catch (const Declined&) {
        return false;
    }
}

}  // namespace engine

namespace engine {

bool FastYamlReader::ReadEntries(std::string_view text, const std::function<bool(const YAML::Node&)>& each,
                                 const NumbersTaker& numbers) {
    try {
        Reader(text).Entries(each, numbers);
        return true;
    } catch (const Declined&) {
        return false;
    }
}

bool FastYamlReader::ReadTrailingList(std::string_view text, std::string_view outer, std::string_view list,
                                      const std::function<bool(const YAML::Node&)>& head,
                                      const std::function<bool(const YAML::Node&)>& each) {
    try {
        Reader(text).TrailingList(outer, list, head, each);
        return true;
    } catch (const Declined&) {
        return false;
    }
}

}  // namespace engine
