#pragma once
// The C++ types of the lower layers that QML uses, declared to the module "Vindral". The lower
// layers are plain static libraries that know nothing of the module; each declaration here
// gives a type its QML name and role (singleton, uncreatable, value type), as a QML_ELEMENT in
// the type's own header would.

#include "device/Connectivity.h"
#include "l10n/L10n.h"
#include "models/RdoLista.h"
#include "models/RecordListModel.h"
#include "shell/AppContext.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "shell/SyncStatusService.h"
#include "theme/AppTheme.h"
#include "theme/LocaleService.h"
#include "theme/ThemeService.h"
#include "services/PropostaCadastro.h"
#include "utils/CountryFormats.h"
#include "utils/CurrencyHelper.h"
#include "utils/LegalTexts.h"
#include "domain/album/FotoAlbum.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/diarios/Rdo.h"
#include "domain/financeiro/Lancamento.h"
#include "domain/obras/Etapa.h"
#include "domain/obras/Obra.h"
#include "widgets/ObraStatusManagerQml.h"
#include "shell/VerificadorVersao.h"

#include <QtQml/qqml.h>

namespace vindral::qmltypes {

// Shell services, owned by the application and reached through `App`.
struct AppForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::AppContext)
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
};

struct NavigatorForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::Navigator)
    QML_NAMED_ELEMENT(Navigator)
    QML_UNCREATABLE("Owned by the application")
};

struct DialogHostForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::DialogHost)
    QML_NAMED_ELEMENT(DialogHost)
    QML_UNCREATABLE("Owned by the application")
};

// The open dialogs' list model: its rows are read by the dialog layer.
struct DialogListModelForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::DialogListModel)
    QML_ANONYMOUS
};

// A list of typed records made by a state or a service.
struct RecordListModelForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::RecordListModel)
    QML_NAMED_ELEMENT(RecordListModel)
    QML_UNCREATABLE("Made in C++ by the state that lists the records")
};

struct MessageBarServiceForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::MessageBarService)
    QML_NAMED_ELEMENT(MessageBarService)
    QML_UNCREATABLE("Owned by the application")
};

struct SyncStatusServiceForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::SyncStatusService)
    QML_NAMED_ELEMENT(SyncStatusService)
    QML_UNCREATABLE("Owned by the application")
};

struct ConnectivityForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::Connectivity)
    QML_NAMED_ELEMENT(Connectivity)
    QML_UNCREATABLE("Owned by the application")
};

struct VerificadorVersaoForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::VerificadorVersao)
    QML_NAMED_ELEMENT(VerificadorVersao)
    QML_UNCREATABLE("Owned by the application")
};

// Texts, theme and locale.
struct L10nForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::L10n)
    QML_NAMED_ELEMENT(L10n)
    QML_SINGLETON
};

struct ThemeDataForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::ThemeData)
    QML_VALUE_TYPE(themeData)
};

struct AppThemeForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::AppTheme)
    QML_NAMED_ELEMENT(AppTheme)
    QML_SINGLETON
};

struct ThemeServiceForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::ThemeService)
    QML_NAMED_ELEMENT(ThemeService)
    QML_UNCREATABLE("Owned by the application")
};

struct LocaleServiceForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::LocaleService)
    QML_NAMED_ELEMENT(LocaleService)
    QML_UNCREATABLE("Owned by the application")
};

// Helpers of the views.
struct CountryFormatterForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::CountryFormatter)
    QML_NAMED_ELEMENT(CountryFormatter)
};

struct CurrencyInputFormatterForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::CurrencyInputFormatter)
    QML_NAMED_ELEMENT(CurrencyInputFormatter)
};

struct CurrencyHelperForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::CurrencyHelperQml)
    QML_NAMED_ELEMENT(CurrencyHelper)
    QML_SINGLETON
};

struct LegalTextsForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::LegalTexts)
    QML_NAMED_ELEMENT(LegalTexts)
    QML_SINGLETON
};

// A money field's text and cursor after an edit.
struct TextEditingValueForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::TextEditingValue)
    QML_VALUE_TYPE(textEditingValue)
};

// The language selector's entry of the current language.
struct LanguageOptionForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::LanguageOption)
    QML_VALUE_TYPE(languageOption)
};

// A legal document and its sections, as the onboarding's document pages show them.
struct DocumentoLegalForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::DocumentoLegal)
    QML_VALUE_TYPE(documentoLegal)
};

struct SecaoLegalForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::SecaoLegal)
    QML_VALUE_TYPE(secaoLegal)
};

struct ObraStatusManagerForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::ObraStatusManagerQml)
    QML_NAMED_ELEMENT(ObraStatusManager)
    QML_SINGLETON
};

// A project as a value: its stored keys read through the record's properties.
struct ObraForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::Obra)
    QML_VALUE_TYPE(obra)
};

// A finance entry as a value: the list hands it to the entry form.
struct LancamentoForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::Lancamento)
    QML_VALUE_TYPE(lancamento)
};

// A daily report as a value: the record one screen hands another (the list to the viewer, the
// viewer to the editor).
struct RdoForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::Rdo)
    QML_VALUE_TYPE(rdo)
};

// A card of the project's report list.
struct CartaoRdoForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::CartaoRdo)
    QML_VALUE_TYPE(cartaoRdo)
};

// A stage of a project's schedule, handed from the hub to its schedule section and dialogs.
struct EtapaForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::Etapa)
    QML_VALUE_TYPE(etapa)
};

// A user's profile as a value: its stored keys read through the record's properties.
struct PerfilUsuarioForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::PerfilUsuario)
    QML_VALUE_TYPE(perfilUsuario)
};

// A cost proposal's start of a new project, handed to the registration.
struct PropostaCadastroForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::PropostaCadastro)
    QML_VALUE_TYPE(propostaCadastro)
};

// A gallery's photo as the full-screen viewers read it.
struct FotoGaleriaForeign
{
    Q_GADGET
    QML_FOREIGN(vindral::FotoGaleria)
    QML_VALUE_TYPE(fotoGaleria)
};

} // namespace vindral::qmltypes
