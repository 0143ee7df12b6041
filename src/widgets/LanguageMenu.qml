pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vindral

// The language selector's menu: the eight languages with their flags; a choice calls
// App.locale.selectLanguage. LanguageSelector makes it when it is first opened.
//   flagServiceUrl: the flag-image service's address (see LanguageSelector).
Menu {
    id: popup
    objectName: "menu"

    property string flagServiceUrl: ""

    Instantiator {
        model: App.locale.languages
        onObjectAdded: (index, object) => popup.insertItem(index, object)
        onObjectRemoved: (index, object) => popup.removeItem(object)
        delegate: MenuItem {
            id: entry
            required property string key
            required property string name
            required property string flag
            height: 48
            text: name
            Accessible.name: text
            onTriggered: App.locale.selectLanguage(key)

            contentItem: Row {
                leftPadding: AppTheme.space4
                spacing: AppTheme.space12
                LanguageFlag {
                    anchors.verticalCenter: parent.verticalCenter
                    code: entry.flag
                    serviceUrl: popup.flagServiceUrl
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: entry.text
                    font.pixelSize: AppTheme.fontSize14
                    color: App.theme.colors.text
                }
            }
        }
    }
}
