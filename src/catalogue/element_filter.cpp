// The filter ahead of the parser: a byte loop only inside tags and
// declarations; text, quoted values and the tags left out are run over
// with memchr.
#include "catalogue/element_filter.h"

#include <algorithm>
#include <cstring>

namespace {

// Past this many bytes a name is no name of an element kept.
constexpr std::size_t nameLimit = 64;
// What classify may need to see: "</" and a name at its bound.
constexpr std::size_t openLimit = 2 + nameLimit;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool endsName(char c) {
    return isSpace(c) || c == '/' || c == '>' || c == '<';
}

constexpr std::string_view cdataStart = "<![CDATA[";

} // namespace

namespace {

enum Kind : std::uint8_t { Undecided, Tag, LeftOut, Comment, Pi, CData, Decl };

// The markup that `v` (starting with '<') begins, and how many of its
// bytes go with that decision; Undecided while `v` is too short to tell.
// The count is never below a length of `v` that could not tell, so the
// bytes held from an earlier piece are always among it.
struct Markup {
    Kind state;
    std::size_t consumed;
};

// Starts from the first byte at each call and keeps nothing, so filter can call it again with the
// held bytes and some more. Start and end tags are judged by the same name, so both go or stay
// together; what lies between them is still passed on.
Markup classifyMarkup(std::string_view v, ElementFilter::Keep keep) {
    if (v.size() < 2)
        return {Undecided, 0};
    const char second = v[1];
    if (second == '?')
        return {Pi, 2};
    if (second == '!') {
        if (v.size() < 3)
            return {Undecided, 0};
        if (v[2] == '-') {
            if (v.size() < 4)
                return {Undecided, 0};
            return v[3] == '-' ? Markup{Comment, 4} : Markup{Decl, 3};
        }
        if (v[2] == '[') {
            std::size_t k = 0;
            // <![CD matches as far as it goes and stays undecided, while <![X differs at index 3
            // and becomes a Decl of three bytes.
            while (k < v.size() && k < cdataStart.size() && v[k] == cdataStart[k])
                ++k;
            if (k == cdataStart.size())
                return {CData, k};
            if (k == v.size())
                return {Undecided, 0};
            return {Decl, k};
        }
        return {Decl, 2};
    }
    const std::size_t start = second == '/' ? 2 : 1;
    std::size_t end = start;
    while (end < v.size() && end - start < nameLimit && !endsName(v[end]))
        ++end;
    // A name that reaches the end of the bytes may go on in the next piece: <ro could become <rom.
    // At 64 bytes it is decided without its end, as left out.
    if (end == v.size() && end - start < nameLimit)
        return {Undecided, 0};
    const std::string_view name = v.substr(start, end - start);
    // An empty name is the parser's to find fault with.
    const bool kept = end - start < nameLimit && (name.empty() || keep(name));
    return {kept ? Tag : LeftOut, end};
}

} // namespace

// Input may be cut anywhere: the state, an open quote and half-seen markup are carried to the next
// call, and out is appended to, not cleared.
void ElementFilter::filter(std::string_view in, std::string& out) {
    const auto begin = [this, &out](Markup m, std::string_view prefix) {
        pending_.clear();
        ending_ = 0;
        quote_ = 0;
        switch (m.state) {
        case Tag:
            state_ = State::PassTag;
            break;
        case LeftOut:
            state_ = State::SkipTag;
            return;
        case Comment:
            state_ = State::Comment;
            after_ = State::Text;
            break;
        case Pi:
            state_ = State::Pi;
            after_ = State::Text;
            break;
        case CData:
            // after_ is not set here: toTerminator puts it back to Text at each end.
            state_ = State::CData;
            break;
        default:
            state_ = State::Decl;
            brackets_ = 0;
            declOpen_ = 0;
            break;
        }
        out.append(prefix);
    };
    std::size_t at = 0;
    while (at < in.size()) {
        switch (state_) {
        case State::Text: {
            // White space after a left-out tag is dropped up to the next other character, so the
            // tag takes its line end and the next indent with it. The flag stays set when the
            // piece runs out first, and the skipping goes on in the next.
            if (leftOut_) {
                while (at < in.size() && isSpace(in[at]))
                    ++at;
                if (at == in.size())
                    return;
                leftOut_ = false;
            }
            const void* lt = std::memchr(in.data() + at, '<', in.size() - at);
            if (lt == nullptr) {
                out.append(in.substr(at));
                return;
            }
            const std::size_t p =
                static_cast<std::size_t>(static_cast<const char*>(lt) - in.data());
            out.append(in.substr(at, p - at));
            const Markup m = classifyMarkup(in.substr(p), keep_);
            if (m.state == Undecided) {
                pending_.assign(in.substr(p));
                state_ = State::Open;
                return;
            }
            begin(m, in.substr(p, m.consumed));
            at = p + m.consumed;
            break;
        }
        case State::Open: {
            const std::size_t held = pending_.size();
            // Undecided markup is always shorter than openLimit, so at least one byte is taken.
            // With <ro held and "m name=" coming in, pending_ becomes "<rom name=", four bytes are
            // consumed and the position moves by 4 - 3 = 1.
            const std::size_t take = std::min(in.size() - at, openLimit - held);
            pending_.append(in.substr(at, take));
            const Markup m = classifyMarkup(pending_, keep_);
            if (m.state == Undecided) {
                at += take;
                break;
            }
            // A copy, because begin empties pending_ before it appends the prefix.
            const std::string prefix = pending_.substr(0, m.consumed);
            begin(m, prefix);
            at += m.consumed - held;
            break;
        }
        case State::PassTag:
        case State::SkipTag:
            at = inTag(in, at, state_ == State::PassTag, out);
            break;
        case State::Comment:
            at = toTerminator(in, at, "-->", out);
            break;
        case State::Pi:
            at = toTerminator(in, at, "?>", out);
            break;
        case State::CData:
            at = toTerminator(in, at, "]]>", out);
            break;
        case State::Decl:
            at = inDecl(in, at, out);
            break;
        }
    }
}

std::size_t ElementFilter::inTag(std::string_view in, std::size_t at, bool pass, std::string& out) {
    const std::size_t from = at;
    while (at < in.size()) {
        // Inside quotes a '>' does not end the tag. quote_ outlives the call, so a value cut
        // between pieces goes on in the next.
        if (quote_ != 0) {
            const void* q = std::memchr(in.data() + at, quote_, in.size() - at);
            if (q == nullptr) {
                at = in.size();
                break;
            }
            at = static_cast<std::size_t>(static_cast<const char*>(q) - in.data()) + 1;
            quote_ = 0;
            continue;
        }
        const char c = in[at++];
        if (c == '>') {
            state_ = State::Text;
            leftOut_ = !pass;
            break;
        }
        if (c == '"' || c == '\'')
            quote_ = c;
    }
    if (pass)
        out.append(in.substr(from, at - from));
    return at;
}

std::size_t ElementFilter::toTerminator(std::string_view in, std::size_t at,
                                        std::string_view terminator, std::string& out) {
    // The terminator is a character repeated and '>': "-->", "]]>", "?>".
    const char repeated = terminator[0];
    const int needed = static_cast<int>(terminator.size()) - 1;
    const std::size_t from = at;
    while (at < in.size()) {
        const char c = in[at++];
        // ending_ holds the run just before this character, up to the number needed: ]]]> counts
        // 1, 2, 2 and then ends, even when cut between pieces. The dashes of an opening <!-- are
        // not counted, so <!--> stays open.
        if (c == '>' && ending_ >= needed) {
            state_ = after_;
            after_ = State::Text;
            break;
        }
        ending_ = c == repeated ? std::min(ending_ + 1, needed) : 0;
    }
    out.append(in.substr(from, at - from));
    return at;
}

// A '>' ends the declaration only outside quotes and brackets; those of declarations nested in the
// brackets are passed over.
std::size_t ElementFilter::inDecl(std::string_view in, std::size_t at, std::string& out) {
    const std::size_t from = at;
    while (at < in.size()) {
        const char c = in[at++];
        if (quote_ != 0) {
            if (c == quote_)
                quote_ = 0;
            continue;
        }
        // A comment or processing instruction inside the internal subset
        // may hold quotes and brackets of its own.
        const int open = declOpen_;
        // declOpen_ tells how much of an inner opening was just seen: 1 for <, 2 for <!, 3 for
        // <!-. Cleared here, it lives on only if this character continues the opening; in <!E the
        // E ends it.
        declOpen_ = 0;
        if (open == 1 && c == '?') {
            state_ = State::Pi;
            after_ = State::Decl;
            ending_ = 0;
            break;
        }
        if ((open == 1 && c == '!') || (open == 2 && c == '-')) {
            declOpen_ = open + 1;
            continue;
        }
        // The bracket depth is left as it stands, so that after the comment the declaration goes
        // on inside its subset.
        if (open == 3 && c == '-') {
            state_ = State::Comment;
            after_ = State::Decl;
            ending_ = 0;
            break;
        }
        if (c == '<') {
            declOpen_ = 1;
        } else if (c == '"' || c == '\'') {
            quote_ = c;
        } else if (c == '[') {
            ++brackets_;
        } else if (c == ']') {
            // In <![X[...]]> the first [ was taken by classifyMarkup and is not counted, so the
            // second ] finds the depth at zero, and the '>' after it ends the declaration.
            if (brackets_ > 0)
                --brackets_;
        } else if (c == '>' && brackets_ == 0) {
            state_ = State::Text;
            break;
        }
    }
    out.append(in.substr(from, at - from));
    return at;
}
