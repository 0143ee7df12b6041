#pragma once
// The project's daily-report list in its least form (DiariosView.qml): the first page of the
// project's reports, newest first, followed live; the hub restarts it after a new report.

#include "backend/docdb/Database.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class AppContext;

class DiariosViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::AppContext *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    // Each {id, dados, data ("dd/MM/yyyy HH:mm" or empty), atividades, observacoes}.
    Q_PROPERTY(QVariantList relatorios READ relatorios NOTIFY relatoriosChanged)
    Q_PROPERTY(bool carregando READ carregando NOTIFY relatoriosChanged)
    // The list is on screen: only then does it follow the database.
    Q_PROPERTY(bool visivel READ visivel WRITE setVisivel NOTIFY visivelChanged)

public:
    static constexpr int TamanhoPagina = 10;

    explicit DiariosViewState(QObject *parent = nullptr);
    ~DiariosViewState() override;

    AppContext *app() const;
    void setApp(AppContext *app);
    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    QVariantList relatorios() const { return m_relatorios; }
    bool carregando() const { return m_carregando; }
    bool visivel() const { return m_visivel; }
    void setVisivel(bool v);

    // On screen: marks itself loading, drops its previous subscription and listens again to the
    // first page; off screen it does nothing.
    Q_INVOKABLE void iniciarStream();

Q_SIGNALS:
    void appChanged();
    void obraIdChanged();
    void relatoriosChanged();
    void visivelChanged();

private:
    QPointer<AppContext> m_app;
    QString m_obraId;
    QVariantList m_relatorios;
    bool m_carregando = false;
    bool m_visivel = false;
    docdb::ListenerRegistration m_listener;
};

} // namespace vindral
