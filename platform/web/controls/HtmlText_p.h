#pragma once
// What a plain view shows of an HTML page: its title and its text, without markup, scripts or
// styles. Input and output are UTF-8.
#include <string>

namespace pal::web::controls::detail {

class HtmlText {
public:
    // The text of the first title element, blanks collapsed; empty when there is none.
    static std::string Title(const std::string& html);
    // The body's text: one line per block element or line break, blanks collapsed, entities
    // decoded, no empty lines.
    static std::string Text(const std::string& html);
};

}  // namespace pal::web::controls::detail
