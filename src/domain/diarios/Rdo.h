#pragma once
// Rdo: a daily site report, the document obras/{obraId}/diarios/{rdoId}, as a typed record: each
// field with its default once, one reader (fromDocument) and the writers of the report's two
// writes (toDocument: the new report's fourteen keys; camposDaEdicao: the edit's nine). The class
// also names the keys and the stored values, and builds the pieces the writers share: the photo
// references (FotoRdo), the cover address, the signature kind and the storage folders.
//
// Photo references (elements of `fotos`):
//   uploaded  {url_original, url_thumb, size_bytes, data_upload (timestamp)}
//   pending   {caminho_local, status_upload "pendente", data_criacao (local ISO-8601 text)}
//   older     a plain address text, or a map with only `url`.
// A pending reference names a copy kept in this installation's data folder; the pending-report
// sync stores the file later and replaces the reference with an uploaded one.

#include "domain/RecordCodec.h"
#include "domain/arquivos/FotoEnviada.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QList>
#include <QMap>
#include <QPair>

#include <optional>

namespace vindral {

// One photo of a report, on its way from the form to the stored list `fotos`: stored (its
// addresses and size), or kept on this installation for the pending-report sync. A reference read
// from a stored report is written back exactly as it was read (older forms included: an address
// text, a map with only `url`, keys this version does not know).
class FotoRdo
{
public:
    FotoRdo() = default;
    // A photo the upload stored, from the upload's answer.
    static FotoRdo enviada(const FotoEnviada &upload, const QDateTime &agora);
    // A photo kept at `caminhoLocal` for the pending-report sync.
    static FotoRdo pendente(const QString &caminhoLocal, const QDateTime &agora);
    // An element of a stored `fotos` list, kept as it is.
    static FotoRdo armazenada(const QVariant &elemento);

    // The element of `fotos` this photo is stored as.
    QVariant toStored() const { return m_armazenada; }
    bool ehPendente() const;
    QString urlOriginal() const;
    QString urlThumb() const;
    QString caminhoLocal() const;
    // The address the photo is shown from (Rdo::enderecoDe).
    QString endereco() const;

    bool operator==(const FotoRdo &o) const { return m_armazenada == o.m_armazenada; }

private:
    QVariant m_armazenada;
};

// One collaborator present on the report's day, as the new-report form stores them. Read back,
// a name or role absent (or null) from the stored entry is none.
struct PresencaRdo
{
    Q_GADGET
    Q_PROPERTY(QString colaborador_id MEMBER colaboradorId)
    Q_PROPERTY(std::optional<QString> nome MEMBER nome)
    Q_PROPERTY(std::optional<QString> cargo MEMBER cargo)
    Q_PROPERTY(double valor_padrao MEMBER valorPadrao)
    Q_PROPERTY(QString tipo_pagamento MEMBER tipoPagamento)
    Q_PROPERTY(double presenca MEMBER presenca)
    Q_CLASSINFO("nome", "none-as-empty")
    Q_CLASSINFO("cargo", "none-as-empty")

public:
    QString colaboradorId;
    std::optional<QString> nome;
    std::optional<QString> cargo;
    double valorPadrao = 0.0;
    QString tipoPagamento;
    // Days (1, 0.5) or hours, as the form sets it.
    double presenca = 1.0;

    bool operator==(const PresencaRdo &) const = default;

    // Whether a stored attendance entry counts hours: its collaborator was paid by the hour
    // (`tipo_pagamento` "porHora"), so its `presenca` is the hours worked, not a day or half a day.
    static bool emHoras(const docdb::Fields &entrada);
};

// The keys of a photo reference, an element of `fotos`: uploaded (the addresses, size and upload
// time), pending (the kept copy, its status and local creation time as text), or older (`url`).
// A reference is written with the keys of its form only.
struct ReferenciaFoto
{
    Q_GADGET
    Q_PROPERTY(QString url_original MEMBER urlOriginal)
    Q_PROPERTY(QString url_thumb MEMBER urlThumb)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(qint64 size_bytes MEMBER sizeBytes)
    Q_PROPERTY(QDateTime data_upload MEMBER dataUpload)
    Q_PROPERTY(QString caminho_local MEMBER caminhoLocal)
    Q_PROPERTY(QString status_upload MEMBER statusUpload)
    Q_PROPERTY(QString data_criacao MEMBER dataCriacao)

public:
    QString urlOriginal;
    QString urlThumb;
    QString url;
    qint64 sizeBytes = 0;
    QDateTime dataUpload;
    QString caminhoLocal;
    QString statusUpload;
    QString dataCriacao;
};

// A count of people of one role on site: a report's extra labour, the workforce tally of a day.
struct CargoQuantidade
{
    Q_GADGET
    Q_PROPERTY(QString cargo MEMBER cargo)
    Q_PROPERTY(int quantidade MEMBER quantidade)

public:
    QString cargo;
    int quantidade = 0;
    bool operator==(const CargoQuantidade &) const = default;
};

class Rdo
{
    Q_GADGET
    Q_PROPERTY(QString obraId MEMBER obraId STORED false)
    Q_PROPERTY(QString id MEMBER id STORED false)
    Q_PROPERTY(QDateTime data MEMBER data)
    Q_PROPERTY(QString clima MEMBER clima)
    Q_PROPERTY(QList<vindral::PresencaRdo> equipe_presente MEMBER equipePresente)
    Q_PROPERTY(QMap<QString, qint64> mao_obra READ maoObraGravada WRITE lerMaoObra)
    Q_PROPERTY(QString atividades MEMBER atividades)
    Q_PROPERTY(QString observacoes MEMBER observacoes)
    Q_PROPERTY(QString assinatura_tipo READ textoTipoAssinatura WRITE lerTipoAssinatura)
    Q_PROPERTY(QString assinatura_nome MEMBER assinaturaNome)
    Q_PROPERTY(std::optional<QString> assinatura_url MEMBER assinaturaUrl)
    Q_PROPERTY(QString autor MEMBER autor)
    Q_PROPERTY(QString status_sincronizacao READ statusSincronizacao WRITE lerStatusSincronizacao)
    Q_PROPERTY(std::optional<QDateTime> data_criacao MEMBER dataCriacao)
    Q_CLASSINFO("mao_obra", "lenient-number")
    Q_CLASSINFO("data_criacao", "server-time")

public:
    // Signature kinds: 0 typed name "DIGITAL", 1 image file "UPLOAD", 2 drawing "DESENHO".
    enum TipoAssinatura { Digital = 0, Upload = 1, Desenho = 2 };
    static inline const QString Subcolecao = QStringLiteral("diarios");

    // The photo keys, not declared above: the references are kept as stored (older forms
    // included), and an absent list reads the older single address.
    struct Chave
    {
        static inline const QString fotos = QStringLiteral("fotos");
        static inline const QString fotoUrl = QStringLiteral("foto_url");
    };

    // ---- the record ----
    QString obraId;
    QString id;
    QDateTime data;
    QString clima = ClimaPadrao;
    QList<PresencaRdo> equipePresente;
    // Extra labour: head count by role (stored as a map, so read back in key order).
    QList<QPair<QString, int>> maoObra;
    QString atividades;
    QString observacoes;
    int tipoAssinatura = Digital;
    // The typed name: stored only with the typed-name kind (null otherwise).
    QString assinaturaNome;
    // The stored signature image; none: null.
    std::optional<QString> assinaturaUrl;
    QString autor = AutorProfissional;
    // Saved without its files stored: the pending-report sync completes it.
    bool pendente = false;
    QList<FotoRdo> fotos;
    // None: written as the server's time.
    std::optional<QDateTime> dataCriacao;
    // Read back: the attendance field of an unexpected type that leaves `equipePresente` unreadable
    // ("equipe_presente" that is not a list, or the "presenca" or "valor_padrao" of an entry with a
    // collaborator that is not a number); empty when the attendance reads. Payroll refuses such a
    // report rather than pay from a guess.
    QString campoIlegivel;
    // The stored document as read (empty for a report made here): the report lists show its keys
    // as stored, unknown ones included.
    docdb::Fields armazenado;

    // A stored report. Texts read as the edit screen reads them: absent or null is empty; an
    // absent `fotos` reads the older single `foto_url`; a weather outside the five values reads as
    // the default.
    static Rdo fromDocument(const QString &obraId, const QString &id, const docdb::Fields &dados);
    // The document of a new report: its fourteen keys, `data_criacao` the server's time, and the
    // cover (`foto_url`) null while pending.
    docdb::Fields toDocument() const;
    // The nine keys the edit writes: weather, texts, signature, photos and cover, sync status.
    docdb::Fields camposDaEdicao() const;
    // The keys the pending-report sync writes once it stored the kept files: the photos and
    // cover, the sync status, and the signature image when `comAssinatura`.
    docdb::Fields camposDaSincronizacao(bool comAssinatura) const;
    // The stored `fotos` list.
    QVariantList fotosArmazenadas() const;

    static inline const QString Sincronizado = QStringLiteral("sincronizado");
    static inline const QString Pendente = QStringLiteral("pendente");
    static inline const QString AutorProfissional = QStringLiteral("Profissional");
    static inline const QString ClimaPadrao = QStringLiteral("Ensolarado");

    // The five weather values a user chooses, in the selector's order; "Ensolarado" is the default.
    static const QStringList &valoresClima();

    static QString textoAssinatura(int tipo);
    // Anything but "UPLOAD" and "DESENHO" (a missing value too) is the typed name.
    static int tipoAssinaturaDe(const QVariant &stored);

    // "obras/{obraId}/diarios".
    static QString colecao(const QString &obraId);
    // "obras/{obraId}/rdos/{yyyy_MM_dd}".
    static QString pastaFotos(const QString &obraId, const QDate &dia);
    // "obras/{obraId}/assinaturas".
    static QString pastaAssinaturas(const QString &obraId);

    static bool ehPendente(const QVariant &referencia);

    // The cover of a photo list: the first element's thumbnail, else its full-size address; the
    // element itself when it is an address text; none for a pending first element or an empty list.
    static QVariant fotoUrlDe(const QVariantList &fotos);
    static QVariant fotoUrlDe(const QList<FotoRdo> &fotos);
    // An element's address for display: `url_thumb`, `url_original`, `url`, then `caminho_local`,
    // skipping blank texts and "null"; the element itself when it is a text.
    static QString enderecoDe(const QVariant &referencia);

    bool operator==(const Rdo &) const = default;

    // The stored forms of the members above that are not stored as they are held.
    QMap<QString, qint64> maoObraGravada() const;
    void lerMaoObra(const QMap<QString, qint64> &mao);
    QString textoTipoAssinatura() const { return textoAssinatura(tipoAssinatura); }
    void lerTipoAssinatura(const QString &texto) { tipoAssinatura = tipoAssinaturaDe(texto); }
    QString statusSincronizacao() const { return pendente ? Pendente : Sincronizado; }
    void lerStatusSincronizacao(const QString &status) { pendente = status == Pendente; }
};

} // namespace vindral
