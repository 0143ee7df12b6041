#pragma once
// The photos an incident or its resolution takes: one from the camera or several from the
// gallery, at the upload's quality. A failed or cancelled choice gives none (logged under the
// caller's category). A chosen file that is not a readable image is left out and counted, so
// that the screen can say so at once instead of failing later, when the incident is saved.

#include "widgets/ScreenState.h"

#include <QStringList>
#include <QCoro/QCoroTask>

#include <memory>

class QLoggingCategory;

namespace vindral {

struct AppServices;

struct FotosEscolhidas
{
    QStringList fotos;
    // Chosen files left out because they are not images.
    int recusadas = 0;
};

QCoro::Task<FotosEscolhidas> escolherFotosDeOcorrencia(std::shared_ptr<const AppServices> s, bool camera,
                                                       const QLoggingCategory &(*categoria)());

// A screen that gathers photos for an incident (the new incident's sheet, the resolution): the
// chosen files in order, added by a choice, removed one by one. Files that are not images are
// left out and the page says so.
class OcorrenciaComFotosState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QStringList fotos READ fotos NOTIFY fotosChanged)

public:
    // `categoria`: where a failed choice is logged.
    OcorrenciaComFotosState(const QLoggingCategory &(*categoria)(), QObject *parent);

    QStringList fotos() const { return m_fotos; }

    Q_INVOKABLE void escolherFotos(bool camera) { executarEscolha(camera); }
    Q_INVOKABLE void removerFoto(int indice);
    QCoro::Task<> executarEscolha(bool camera);

Q_SIGNALS:
    void fotosChanged();

private:
    const QLoggingCategory &(*m_categoria)();
    QStringList m_fotos;
};

} // namespace vindral
