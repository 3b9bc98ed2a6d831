#include "login/authorizationview.h"

namespace Viroz {

AuthorizationView::AuthorizationView(QWidget *parent)
    : QWidget(parent)
{ }

} // namespace Viroz

#include "moc_authorizationview.cpp"
