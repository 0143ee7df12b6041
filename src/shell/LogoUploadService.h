#pragma once
// The company logo of a manager: picked from the pictures, stored through the upload service under
// "usuarios/<uid>/branding", and recorded in the user document (`logo_empresa_url`), where the
// report header and the profile's company identity read it.

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class AppContext;
class AppLocalizations;
class UploadService;

class LogoUploadService : public QObject
{
    Q_OBJECT
public:
    explicit LogoUploadService(AppContext &app, QObject *parent = nullptr);

    // The new logo address (the thumbnail's, else the picture's); none when the user cancelled or
    // something failed (shown as commonErrorMessage while the calling page is still shown).
    QCoro::Task<std::optional<QString>> selecionarEEnviarLogo(int pageId, AppLocalizations l);
    // Removes `logo_empresa_url` from the signed-in user's document; the stored files stay.
    QCoro::Task<> removerLogo();

    static QString pastaDoLogo(const QString &uid);

private:
    AppContext &m_app;
    UploadService *m_upload;
};

} // namespace vindral
