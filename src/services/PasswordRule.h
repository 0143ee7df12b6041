#pragma once
// The password rule of every form that sets a password (sign-up, the profile's security section,
// the client area) and of the backend's password-reset page: at least 6 characters, one capital
// A-Z and one of ! @ # $ & * ~, with no line break.

#include <QString>

namespace vindral {

bool isStrongPassword(const QString &password);

} // namespace vindral
