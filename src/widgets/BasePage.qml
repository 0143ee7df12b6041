import QtQuick
import QtQuick.Controls
import Vindral

// The base of every screen the navigator shows. The navigator's stack view gives the page its
// id (`pageId`) when it creates it; a screen with a C++ state names it as `screenState`, and the page
// hands the state its page id, then the application, then lets it start:
//     BasePage {
//         screenState: estado
//         LoginTelaState { id: estado }
//     }
// A page created outside the navigator (a test loading one file) keeps page id 0: its state then
// counts as not shown and shows no message.
Page {
    id: basePage

    property int pageId: 0
    property QtObject screenState: null
    // The height of the controls pinned to the page's foot (an action bar, a submit button): the
    // message bar floats above them instead of covering them.
    property real messageLift: 0

    onPageIdChanged: if (screenState) screenState.pageId = pageId

    Component.onCompleted: {
        if (!screenState)
            return
        screenState.pageId = pageId
        screenState.app = App
        screenState.start()
    }
}
