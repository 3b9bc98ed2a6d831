#pragma once

#include <QString>

namespace Viroz {

// A leading security of a plate or index row.
class RDQuoteLeadCodeModel
{
public:
    QString dtSecCode;
    QString name; // shown in the leading-stock column of the quote side panel
    float value2 = 0;
    float value3 = 0;
};

} // namespace Viroz
