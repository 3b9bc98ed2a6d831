/*
 * Turns a wire code into a SecCodeModel; fields not set here keep their defaults.
 */
#include "model/seccodeadapter.h"

namespace Viroz {

SecCodeModel SecCodeAdapter::getSecQuoteModel(const SecCode &code) const
{
    SecCodeModel model;
    model.code = code.sCode;
    model.market = code.iExtra1;
    model.type = code.iExtra2;
    return model;
}

} // namespace Viroz
