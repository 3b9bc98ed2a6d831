#pragma once

#include <QValidator>

namespace Viroz {

// The phone fields of the sign-in window: at most eleven digits. A number pasted or typed the
// way people write it ("138 0000 0001", "138-0000-0001", "138.0000.0001", "+86 138 0000 0001",
// "(+86)138 0000 0001", "0086 138 0000 0001", "8613800000001") keeps its digits: spaces,
// dashes, dots and brackets go, and so does the country code 86 in front. A "+" may start the
// field while the country code is being typed.
class PhoneNumberValidator : public QValidator
{
    Q_OBJECT

public:
    static constexpr int kDigits = 11;
    // Enough for the longest way of writing a number, so a paste is not cut before it is read.
    static constexpr int kMaxInputLength = 24;

    explicit PhoneNumberValidator(QObject *parent = nullptr);

    State validate(QString &input, int &position) const override;

    // The digits of input as people write them: spaces, dashes, dots and brackets go, full-width
    // digits and plus of Chinese input methods become the plain ones; position moves with them.
    static QString plainForm(const QString &input, int *position);
    static bool isDigits(const QString &text);
};

} // namespace Viroz
