#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace brenmoor::texts {

// `text` with each "%s" replaced by the next of `values` and "%%" by "%", as printf would, but
// without printf's trust in the text: a "%s" past the last value stays as it is.
std::string filled(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace brenmoor::texts
