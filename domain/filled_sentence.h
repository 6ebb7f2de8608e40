#pragma once

#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "texts/filled_text.h"

namespace brenmoor::domain {

// A sentence of the window's with each "%s" filled in by the next of `values`, by the rule both
// programs fill their sentences with.
inline QString filledSentence(std::string_view sentence, std::initializer_list<QString> values) {
    std::vector<std::string> utf8;
    utf8.reserve(values.size());
    for (const QString& value : values)
        utf8.push_back(value.toStdString());
    const std::vector<std::string_view> views(utf8.begin(), utf8.end());
    return QString::fromStdString(brenmoor::texts::filled(sentence, views));
}

}  // namespace brenmoor::domain
