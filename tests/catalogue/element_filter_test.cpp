// The filter ahead of the listing's parser: the tags of elements not kept
// go, with quoted '>' inside them and the white space after them; comments, CDATA, processing
// instructions and the document type pass whole, whatever tags they seem
// to hold; and every split of the bytes gives the same.
#include "catalogue/element_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool keepK(std::string_view name) {
    return name == "k";
}

std::string filtered(std::string_view in, std::size_t piece) {
    ElementFilter filter(&keepK);
    std::string out;
    for (std::size_t at = 0; at < in.size(); at += piece)
        filter.filter(in.substr(at, piece), out);
    return out;
}

TEST(ElementFilter, TakesOutTheTagsNotKeptAndPassesTheRest) {
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"tags", "<r><k x=\"1\">t</k>\n<rr y=\"a>b\"/></r>", "<k x=\"1\">t</k>\n"},
        {"quotes in quotes", "<r d=\"it's\"><k d='say \"hi\" >'/></r>", "<k d='say \"hi\" >'/>"},
        {"comment", "<!-- <r> -- -><k/> --><r/>", "<!-- <r> -- -><k/> -->"},
        {"CDATA", "<k><![CDATA[<r>]]]></k>", "<k><![CDATA[<r>]]]></k>"},
        {"processing instructions", "<?xml version=\"1.0\"?><?p <r>?>",
         "<?xml version=\"1.0\"?><?p <r>?>"},
        {"document type",
         "<!DOCTYPE k [\n<!ATTLIST k a CDATA \"x>y\">\n<!-- it's ] -->\n<?p ]>?>]>\n<k/><r/>",
         "<!DOCTYPE k [\n<!ATTLIST k a CDATA \"x>y\">\n<!-- it's ] -->\n<?p ]>?>]>\n<k/>"},
        {"a name past its bound", "<" + std::string(100, 'k') + " a='>'/><k/>", "<k/>"},
        {"no name, for the parser to fault", "< x><k>", "< x><k>"},
        {"white space after a tag left out", "<r>\n\t<x/>\r\n\t<k/>\n</r> ", "<k/>\n"},
        {"text after a tag left out, from its first letter",
         "<k><d>  Pac-Man </d> <![CDATA[ ]]></k>", "<k>Pac-Man <![CDATA[ ]]></k>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t piece : {c.in.size(), std::size_t{1}, std::size_t{2}, std::size_t{5}})
            EXPECT_EQ(filtered(c.in, piece), c.out) << "in pieces of " << piece;
    }
}

} // namespace
