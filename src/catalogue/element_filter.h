// A pass over XML ahead of the parser that takes out the tags (start, end
// and empty) of the elements whose names are not kept, with the white
// space right after each, and passes every other byte on as it came:
// text, comments, processing instructions, CDATA sections, the document
// type with its internal subset. The facts of MAME's listing come from a
// few elements that hold 6 % of its bytes; the parser then reads those
// alone, and the elements left out are never checked. The white space
// goes too because it is most of the rest: MAME puts each element on a
// line of its own, indented, so every tag left out would leave its line's
// end and indent to the parser (half of what it was given). Any piece
// boundaries give the same bytes; the state kept between pieces is a few
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ElementFilter {
  public:
    // keep(name): whether the element of that name stays.
    using Keep = bool (*)(std::string_view name);
    explicit ElementFilter(Keep keep) : keep_(keep) {}

    // Appends to `out` what of `in` is passed on.
    void filter(std::string_view in, std::string& out);

  private:
    enum class State : std::uint8_t {
        Text,    // between tags
        Open,    // after '<', before the kind of markup is known (pending_)
        PassTag, // a tag kept: to its '>'
        SkipTag, // a tag left out: to its '>'
        Comment, // to "-->"
        Pi,      // to "?>"
        CData,   // to "]]>"
        Decl,    // <!DOCTYPE ...> and the like: to its '>' outside quotes and brackets
    };
    // Where a comment or processing instruction returns: the text, or the
    // document type's internal subset that holds it.
    State after_ = State::Text;
    State state_ = State::Text;
    char quote_ = 0;       // the quote a tag or declaration is inside of
    bool leftOut_ = false; // in white space after a tag left out
    int brackets_ = 0;     // depth of '[' in a declaration
    int ending_ = 0;       // characters of the terminator seen so far
    int declOpen_ = 0;     // characters of "<!--" or "<?" seen in a declaration
    std::string pending_;  // the markup's start while its kind is not known
    Keep keep_;

    // The bytes from `at` on in the current state; returns where it stops.
    std::size_t inTag(std::string_view in, std::size_t at, bool pass, std::string& out);
    std::size_t toTerminator(std::string_view in, std::size_t at, std::string_view terminator,
                             std::string& out);
    std::size_t inDecl(std::string_view in, std::size_t at, std::string& out);
};
