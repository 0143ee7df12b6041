#pragma once
// The backend functions that send the account e-mails: "customVerifyEmail" (the address
// verification link) and "customPasswordResetEmail" (the password-reset link). Each takes
// {email, lang}, builds the e-mail in the language "lang" ("pt", "en" or "es"; Portuguese for
// anything else) around a one-use link of the accounts backend, and queues it in `mail`.
// An address without an account answers "not-found". The link carries the language, and the
// page it opens speaks it; a new password set there meets the application's password rule.
// Within an hour only so many go to one address, and only so many are asked by one caller (an
// account, or a network address): past that the answer is the same success, and nothing is sent.

#include <QString>

namespace vindral {

class Backend;

namespace AccountEmailFunctions {

inline const QString VerifyEmail = QStringLiteral("customVerifyEmail");
inline const QString PasswordResetEmail = QStringLiteral("customPasswordResetEmail");

// Registers both functions once on the backend's registry.
void registerOn(Backend &backend);

} // namespace AccountEmailFunctions
} // namespace vindral
