import QtQuick
import Vindral

// A language's flag, 24 x 16, from the flag-image service; the globe without the service's
// address or the picture.
//   code: the flag's country code; serviceUrl: the service's address (a deployment setting).
ImagemSegura {
    property string code: ""
    property string serviceUrl: ""

    width: 24
    height: 16
    radius: AppTheme.radius2
    url: WidgetLogic.flagUrl(serviceUrl, code)
    replacement: Component {
        Item {
            AppIcon {
                anchors.centerIn: parent
                size: 14
                name: "language"
                color: App.theme.colors.grey
            }
        }
    }
}
