// The sign-in window's pieces that need no server: the checks of its forms, the picture code,
// the SMS-code button's countdown and the QR symbol.

#include "common/testcase.h"
#include "login/accountform.h"
#include "login/loginfieldcheck.h"
#include "login/passwordform.h"
#include "login/picturecode.h"
#include "login/qrsymbol.h"
#include "login/smscodebutton.h"
#include "login/smsloginform.h"

#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Viroz;

// Runs the input checks and the small widgets of the sign-in window directly, mostly through Qt
// Test's data-driven pairs: a _data slot fills a table, and the slot of the same name runs once
// per row and fetches its columns by name. The check tests pass plain strings and compare the
// error text that comes back, empty meaning accepted. The field tests build whole forms and push
// text through their line edits, so filtering is tested where it is wired up. The class declares
// no fields, so no state passes through it between rows. The metatype declared here lets a form
// factory be a table column.
Q_DECLARE_METATYPE(std::function<Viroz::LoginForm *()>)

namespace {

// The texts are compared character for character, so rewording a message in the checks fails the
// rows that expect it here.
const QString kWrongPhone = QStringLiteral("请输入正确的手机号");
const QString kWrongPicture = QStringLiteral("请输入正确的图形验证码");

// Whether the 7 × 7 finder pattern of a QR symbol (dark ring, light ring, dark 3 × 3 core)
// starts at module (left, top).
bool finderAt(const QrSymbol &symbol, int left, int top)
{
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            // The larger of the horizontal and vertical distances to the centre module (3, 3): 3
            // on the outer edge, 2 on the light ring, 1 or 0 in the core. Module (1, 4) lies 2 and
            // 1 away, so it is on ring 2 and must be light; (0, 4) gives 3 and must be dark.
            const int ring = qMax(qAbs(x - 3), qAbs(y - 3));
            if (symbol.isDark(left + x, top + y) != (ring != 2))
                return false;
        }
    }
    return true;
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a _data slot just before its
// partner. A new slot becomes a test without being registered, and renaming one half of a pair
// cuts the test off from its rows.
class tst_LoginFields : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void phoneCheck_data();
    void phoneCheck();
    void phoneFieldKeepsTheDigits_data();
    void phoneFieldKeepsTheDigits();
    void smsCodeFieldKeepsTheDigits_data();
    void smsCodeFieldKeepsTheDigits();
    void anEditClearsTheError_data();
    void anEditClearsTheError();
    void pictureCodeCheck_data();
    void pictureCodeCheck();
    void newPasswordCheck_data();
    void newPasswordCheck();
    void smsCodeCheck_data();
    void smsCodeCheck();
    void pictureCodeIsDrawnAndRenewedByAClick();
    void smsCodeButtonCountsDownBySeconds();
    void qrSymbolCarriesItsText();
};

void tst_LoginFields::phoneCheck_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("error");
    // The accepted rows have 3, 9 and 4 as second digit; the refused ones further down have 2 and
    // 0.
    QTest::newRow("demo number") << "13800000001"
                                 << "";
    QTest::newRow("prefix 19") << "19912345678"
                               << "";
    QTest::newRow("prefix 14") << "14712345678"
                               << "";
    QTest::newRow("ten digits") << "1380000000" << kWrongPhone;
    QTest::newRow("twelve digits") << "138000000012" << kWrongPhone;
    QTest::newRow("empty") << "" << kWrongPhone;
    QTest::newRow("prefix 12") << "12800000001" << kWrongPhone;
    QTest::newRow("prefix 10") << "10800000001" << kWrongPhone;
    QTest::newRow("not starting with 1") << "23800000001" << kWrongPhone;
    // Eleven characters with a comma where the second digit belongs: a pattern that lists its
    // digits with commas inside the brackets, such as 1[3,5,8], would let it through.
    QTest::newRow("comma after the 1") << "1,800000001" << kWrongPhone;
    // This row and the next have eleven characters each, so a check of the length alone would
    // accept them.
    QTest::newRow("letter") << "1380000000a" << kWrongPhone;
    QTest::newRow("space inside") << "138 0000001" << kWrongPhone;
}

void tst_LoginFields::phoneCheck()
{
    QFETCH(QString, phone);
    QFETCH(QString, error);
    QCOMPARE(LoginFieldCheck::phoneError(phone), error);
}

void tst_LoginFields::phoneFieldKeepsTheDigits_data()
{
    QTest::addColumn<QString>("before"); // already in the field
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("typed"); // key by key, or pasted at once
    QTest::addColumn<QString>("shown");
    const QString number = QStringLiteral("13800000001");
    QTest::newRow("plain") << "" << number << false << number;
    QTest::newRow("with spaces") << ""
                                 << "138 0000 0001" << false << number;
    QTest::newRow("with dashes") << ""
                                 << "138-0000-0001" << false << number;
    QTest::newRow("with the country code") << ""
                                           << "+8613800000001" << false << number;
    QTest::newRow("country code and spaces") << ""
                                             << "+86 138 0000 0001" << false << number;
    QTest::newRow("country code without plus") << ""
                                               << "86 138 0000 0001" << false << number;
    QTest::newRow("surrounded by spaces") << ""
                                          << " 13800000001 " << false << number;
    // A literal streamed into a row is stored as a QString decoded from UTF-8, so full-width
    // digits can stand in the source. The field has to turn them into ASCII digits, not merely
    // keep them.
    QTest::newRow("full-width digits") << ""
                                       << "１３８００００００01" << false << number;
    QTest::newRow("with dots") << ""
                               << "138.0000.0001" << false << number;
    QTest::newRow("international prefix and country code")
        << ""
        << "0086 138 0000 0001" << false << number;
    QTest::newRow("country code in brackets") << ""
                                              << "(+86)138 0000 0001" << false << number;
    QTest::newRow("country code in full-width brackets, dashes")
        << ""
        << "（+86）138-0000-0001" << false << number;
    // Typed, the prefix reaches the filter one digit at a time, so it cannot be recognised by
    // looking at one finished string as in the pasted rows.
    QTest::newRow("typed with the international prefix") << ""
                                                         << "008613800000001" << true << number;
    // After 0086 twelve digits remain. The paste is refused whole instead of being cut to eleven,
    // which would show a number nobody wrote.
    QTest::newRow("international prefix and too many digits")
        << ""
        << "0086 138 0000 00012" << false << "";
    QTest::newRow("typed with the country code") << ""
                                                 << "+86 138 0000 0001" << true << number;
    QTest::newRow("typed, country code without plus") << ""
                                                      << "8613800000001" << true << number;
    // The twelfth key is lost and the eleven digits before it stay, while the same twelve digits
    // pasted at once, further down, leave the field empty.
    QTest::newRow("typed beyond eleven digits") << ""
                                                << "138000000012" << true << number;
    QTest::newRow("another country's code") << ""
                                            << "+1 138 0000 0001" << false << "";
    QTest::newRow("letters") << ""
                             << "138abc" << false << "";
    QTest::newRow("twelve digits") << ""
                                   << "138000000012" << false << "";
    // The field is full and the cursor stands at its end, so a plain insertion would join two
    // numbers. One whole number has to remain, not 22 digits and not an empty field.
    QTest::newRow("pasted after digits that fill it")
        << number << "138 0000 0001" << false << number;
}

// A number pasted or typed as people write it keeps its digits: spaces, dashes and the
// country code go, the field never holds more than a number.
void tst_LoginFields::phoneFieldKeepsTheDigits()
{
    QFETCH(QString, before);
    QFETCH(QString, input);
    QFETCH(bool, typed);
    QFETCH(QString, shown);
    PasswordForm form;
    QLineEdit *edit = form.phoneEdit();
    edit->setText(before);
    // Puts the cursor behind the earlier text with nothing selected, so the input is added to that
    // text and does not replace it.
    edit->end(false);
    // keyClicks() sends one key event per character and the filter sees a growing text; insert()
    // hands over the whole string at once, as a paste does.
    if (typed)
        QTest::keyClicks(edit, input);
    else
        edit->insert(input);
    QCOMPARE(edit->text(), shown);
    // Rewriting the text can leave the cursor in the middle. It has to stand behind the last
    // digit, or the next key would land inside the number.
    QCOMPARE(edit->cursorPosition(), shown.size());
}

void tst_LoginFields::smsCodeFieldKeepsTheDigits_data()
{
    QTest::addColumn<QString>("before"); // already in the field
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("typed"); // key by key, or pasted at once
    QTest::addColumn<QString>("shown");
    const QString code = QStringLiteral("402917");
    QTest::newRow("plain") << "" << code << false << code;
    QTest::newRow("space before") << ""
                                  << " 402917" << false << code;
    QTest::newRow("space inside") << ""
                                  << "402 917" << false << code;
    QTest::newRow("spaces round and inside") << ""
                                             << "  402 917  " << false << code;
    QTest::newRow("full-width digits") << ""
                                       << "４０２９１７" << false << code;
    QTest::newRow("full-width, full-width space inside") << ""
                                                         << "４０２　９１７" << false << code;
    QTest::newRow("typed with a space") << ""
                                        << "402 917" << true << code;
    QTest::newRow("typed beyond six digits") << ""
                                             << "4029175" << true << code;
    // As with phone numbers, an over-long paste is refused whole, while the same seven digits
    // typed, in the row above, keep the first six.
    QTest::newRow("seven digits") << ""
                                  << "4029175" << false << "";
    QTest::newRow("letters") << ""
                             << "40a917" << false << "";
    QTest::newRow("pasted after digits that fill it") << code << " 402917" << false << code;
}

// A code pasted or typed as it stands in the message keeps its digits, as a phone number
// does: spaces go, full-width digits count as digits, the field never holds more than a code.
void tst_LoginFields::smsCodeFieldKeepsTheDigits()
{
    QFETCH(QString, before);
    QFETCH(QString, input);
    QFETCH(bool, typed);
    QFETCH(QString, shown);
    // The rows run on the SMS sign-in form and on the registration form, so the two code fields
    // have to filter alike.
    for (LoginForm *form : std::initializer_list<LoginForm *> {
             new SmsLoginForm, new AccountForm(AccountForm::Register) }) {
        const std::unique_ptr<LoginForm> owned(form);
        // The list holds base class pointers, so the field is found by its object name; a renamed
        // field gives null and stops at the check below.
        auto *edit = form->findChild<QLineEdit *>(QStringLiteral("smsCodeEdit"));
        QVERIFY(edit);
        edit->setText(before);
        edit->end(false);
        if (typed)
            QTest::keyClicks(edit, input);
        else
            edit->insert(input);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(edit->cursorPosition(), shown.size());
        // Ties the filter to the check: a text of six digits left in the field must pass
        // smsCodeError(), and an emptied field must not.
        QCOMPARE(LoginFieldCheck::smsCodeError(edit->text()).isEmpty(), shown.size() == 6);
    }
}

void tst_LoginFields::anEditClearsTheError_data()
{
    using Make = std::function<LoginForm *()>;
    // The column holds a factory and not a form, so a row's form is created when the row runs and
    // not while the table is being filled.
    QTest::addColumn<Make>("make");
    QTest::newRow("password") << Make([] { return new PasswordForm; });
    QTest::newRow("SMS") << Make([] { return new SmsLoginForm; });
    QTest::newRow("registration") << Make([] { return new AccountForm(AccountForm::Register); });
    QTest::newRow("reset") << Make([] { return new AccountForm(AccountForm::Reset); });
}

// An error speaks of what the fields held: the user's edit of any field, a number pasted too,
// clears it; the program filling a field does not.
void tst_LoginFields::anEditClearsTheError()
{
    QFETCH(std::function<LoginForm *()>, make);
    const std::unique_ptr<LoginForm> form(make());
    const QList<QLineEdit *> fields = form->findChildren<QLineEdit *>();
    auto *phone = form->findChild<QLineEdit *>(QStringLiteral("phoneEdit"));
    QVERIFY(phone);
    const QString error = QStringLiteral("请输入手机号");

    // setText() and clear() change the text without emitting textEdited, unlike a user's edit. A
    // form that dropped its error on textChanged would fail the two comparisons that follow.
    form->setError(error);
    phone->setText(QStringLiteral("13800000001"));
    QCOMPARE(form->errorText(), error);
    phone->clear();
    QCOMPARE(form->errorText(), error);
    // The spaces make the filter rewrite the text during the edit, and the error has to go all the
    // same.
    phone->insert(QStringLiteral("138 0000 0001"));
    QCOMPARE(phone->text(), QStringLiteral("13800000001"));
    QVERIFY(form->errorText().isEmpty());

    // Empties the fields first: the phone field still holds eleven digits, and a key typed into a
    // full field would change nothing and so clear no error.
    for (QLineEdit *field : fields)
        field->clear();
    for (QLineEdit *field : fields) {
        form->setError(error);
        QTest::keyClick(field, Qt::Key_1);
        // The placeholder text names the field in the failure message, since the loop gives no
        // other hint which one kept the error.
        QVERIFY2(form->errorText().isEmpty(), qPrintable(field->placeholderText()));
    }
}

void tst_LoginFields::pictureCodeCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<QString>("error");
    QTest::newRow("same") << "A3K9"
                          << "A3K9"
                          << "";
    QTest::newRow("lower case") << "a3k9"
                                << "A3K9"
                                << "";
    QTest::newRow("with spaces around") << " A3K9 "
                                        << "A3K9"
                                        << "";
    // Case and surrounding spaces are forgiven above; a changed character or a shorter entry is
    // not.
    QTest::newRow("one character off") << "A3K8"
                                       << "A3K9" << kWrongPicture;
    QTest::newRow("too short") << "A3K"
                               << "A3K9" << kWrongPicture;
    QTest::newRow("empty") << ""
                           << "A3K9" << kWrongPicture;
    // Here the entry equals the code, both being empty, and still has to be refused. A bare
    // comparison would let a form pass whose picture shows no code.
    QTest::newRow("nothing drawn") << ""
                                   << "" << kWrongPicture;
}

void tst_LoginFields::pictureCodeCheck()
{
    QFETCH(QString, typed);
    QFETCH(QString, drawn);
    QFETCH(QString, error);
    QCOMPARE(LoginFieldCheck::pictureCodeError(typed, drawn), error);
}

void tst_LoginFields::newPasswordCheck_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("error");
    QTest::newRow("same twice") << "viroz-new-1"
                                << "viroz-new-1"
                                << "";
    // Six and twenty characters are the inclusive limits; the rows with five and twenty-one, at
    // the end, stand just outside them.
    QTest::newRow("six characters") << "abc123"
                                    << "abc123"
                                    << "";
    QTest::newRow("twenty characters") << QString(20, 'x') << QString(20, 'x') << "";
    QTest::newRow("differ") << "viroz-new-1"
                            << "viroz-new-2"
                            << "两次输入的密码不一致";
    QTest::newRow("repeat empty") << "viroz-new-1"
                                  << ""
                                  << "两次输入的密码不一致";
    // Unlike the picture code, passwords are compared with their case.
    QTest::newRow("differ in case") << "Viroz-new-1"
                                    << "viroz-new-1"
                                    << "两次输入的密码不一致";
    // Two empty fields are equal and also too short, yet the message asks for a password, so the
    // test for empty input has to come before the one for length.
    QTest::newRow("empty") << ""
                           << ""
                           << "请输入密码";
    QTest::newRow("five characters") << "abc12"
                                     << "abc12"
                                     << "密码长度为6-20位";
    QTest::newRow("twenty-one characters")
        << QString(21, 'x') << QString(21, 'x') << "密码长度为6-20位";
}

void tst_LoginFields::newPasswordCheck()
{
    QFETCH(QString, password);
    QFETCH(QString, repeated);
    QFETCH(QString, error);
    QCOMPARE(LoginFieldCheck::newPasswordError(password, repeated), error);
}

void tst_LoginFields::smsCodeCheck_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("error");
    // The leading zero shows that the code is handled as text: read as a number it would shrink to
    // five digits.
    QTest::newRow("six digits") << "012345"
                                << "";
    QTest::newRow("empty") << ""
                           << "请输入短信验证码";
    QTest::newRow("three digits") << "123"
                                  << "请输入正确的短信验证码";
    QTest::newRow("letters") << "12a456"
                             << "请输入正确的短信验证码";
}

void tst_LoginFields::smsCodeCheck()
{
    QFETCH(QString, code);
    QFETCH(QString, error);
    QCOMPARE(LoginFieldCheck::smsCodeError(code), error);
}

void tst_LoginFields::pictureCodeIsDrawnAndRenewedByAClick()
{
    PictureCode picture;
    picture.show();
    const QString first = picture.code();
    QCOMPARE(first.size(), PictureCode::kLength);
    for (const QChar c : first)
        QVERIFY2(c.isDigit() || c.isUpper(), qPrintable(first));
    // The characters are drawn: the picture holds dark glyph pixels on its light ground.
    const QImage drawn = picture.grab().toImage();
    int dark = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        // Counts pixels darker than grey 140 on the scale of 0 to 255. The limit of 40 below is
        // low, so it tells glyphs from an empty ground without depending on the font.
        for (int x = 0; x < drawn.width(); ++x)
            dark += qGray(drawn.pixel(x, y)) < 140 ? 1 : 0;
    }
    QVERIFY2(dark > 40, qPrintable(QString::number(dark)));

    // Attached after the first code was read, so the count of 4 further down stands for the four
    // clicks alone.
    QSignalSpy renewed(&picture, &PictureCode::regenerated);
    QStringList codes { first };
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(&picture, Qt::LeftButton);
        codes << picture.code();
    }
    QCOMPARE(renewed.count(), 4);
    // A new draw may repeat an earlier code by chance, so the test does not ask for five different
    // codes, merely for more than one.
    codes.removeDuplicates();
    // Five draws of 29^4 codes are not all one.
    QVERIFY(codes.size() > 1);
}

void tst_LoginFields::smsCodeButtonCountsDownBySeconds()
{
    SmsCodeButton button;
    QCOMPARE(button.text(), QStringLiteral("获取验证码"));
    QVERIFY(button.isEnabled());
    button.setSending(true);
    QVERIFY(!button.isEnabled());
    button.setSending(false);
    QCOMPARE(SmsCodeButton::kCountdownSeconds, 60);
    // Two seconds instead of the usual sixty keep the test short and still pass through a middle
    // value before the button is free again.
    button.startCountdown(2);
    QCOMPARE(button.text(), QStringLiteral("2秒后重新获取"));
    QVERIFY(!button.isEnabled());
    // Polls until the text appears. The 60000 ms are an upper limit for a slow machine, not a
    // waiting time.
    QTRY_COMPARE_WITH_TIMEOUT(button.text(), QStringLiteral("1秒后重新获取"), 60000);
    QVERIFY(!button.isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(button.isEnabled(), 60000);
    QCOMPARE(button.text(), QStringLiteral("获取验证码"));
    QVERIFY(!button.isCountingDown());
}

void tst_LoginFields::qrSymbolCarriesItsText()
{
    // The second text is the first with 32 more characters, enough to need a larger symbol, as the
    // width comparison below requires.
    const QrSymbol small(QStringLiteral("https://127.0.0.1:18099/e9TD?s=C&t="));
    const QrSymbol link(QStringLiteral("https://127.0.0.1:18099/e9TD?s=C&t=")
        + QStringLiteral("0123456789abcdef0123456789abcdef"));
    for (const QrSymbol *symbol : { &small, &link }) {
        QVERIFY(!symbol->isNull());
        // Versions grow by four modules from 21.
        QCOMPARE((symbol->width() - 21) % 4, 0);
        // The pattern is seven modules wide, so in a symbol of 21 modules the right-hand one
        // starts at 14 and ends at 20.
        const int far = symbol->width() - 7;
        QVERIFY(finderAt(*symbol, 0, 0));
        QVERIFY(finderAt(*symbol, far, 0));
        QVERIFY(finderAt(*symbol, 0, far));
        // The fourth corner has no finder pattern; a reader tells the orientation from that.
        QVERIFY(!finderAt(*symbol, far, far));
    }
    QVERIFY(link.width() > small.width());

    // Drawn with a quiet zone, one module of the finder pattern is a whole square of pixels.
    const QImage image = link.toImage(180);
    QCOMPARE(image.size(), QSize(180, 180));
    // Whole pixels per module, with four quiet modules on either side. For a width of 33, 180 / 41
    // gives 4 pixels; the symbol with its zone takes 164, which leaves a margin of 8, and the
    // corner module starts at 8 + 16 = 24.
    const int scale = 180 / (link.width() + 8);
    const int origin = (180 - scale * (link.width() + 8)) / 2 + 4 * scale;
    // The three samples are the corner module on the dark ring, the module diagonally inside it on
    // the light ring, and the last pixel of the quiet zone before the symbol.
    QCOMPARE(QColor(image.pixel(origin, origin)), QColor(Qt::black));
    QCOMPARE(QColor(image.pixel(origin + scale, origin + scale)), QColor(Qt::white));
    QCOMPARE(QColor(image.pixel(origin - 1, origin - 1)), QColor(Qt::white));

    // A text beyond the largest symbol gives none, and a blank picture.
    const QrSymbol tooLong(QString(4000, QLatin1Char('x')));
    QVERIFY(tooLong.isNull());
    const QImage blank = tooLong.toImage(50);
    QCOMPARE(QColor(blank.pixel(25, 25)), QColor(Qt::white));
}

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_LoginFields)
#include "tst_loginfields.moc"
