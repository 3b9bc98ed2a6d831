#pragma once

#include <QValidator>

namespace Viroz {

// The SMS-code fields of the sign-in window: at most six digits. A code pasted or typed the way
// people copy it from a message (" 402917", "402 917", full-width "４０２９１７") keeps its
// digits, as the phone fields keep a number's.
class SmsCodeValidator : public QValidator
{
    Q_OBJECT

public:
    static constexpr int kDigits = 6;
    // Enough for a code with spaces round and between its digits, so a paste is not cut before
    // it is read.
    static constexpr int kMaxInputLength = 16;

    explicit SmsCodeValidator(QObject *parent = nullptr);

    State validate(QString &input, int &position) const override;
};

} // namespace Viroz
