#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace brenmoor::texts {

// `text` with each "%s" replaced by the next of `values` and "%%" by "%", as printf would, but
// without printf's trust in the text: a "%s" past the last value stays as it is. Every sentence
// either program fills in is written with "%s" and filled by this.
std::string filled(std::string_view text, std::span<const std::string_view> values);
std::string filled(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace brenmoor::texts
