import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Client
import Marevo.Shell

// The frame of every signed-in screen: the navigation sidebar, the impersonation banner, an
// optional content sidebar (288 px, scrolls by itself) and the main area (scrolls by itself,
// padded). The shown page (a Page) fills the content sidebar by setting `contentSidebar`, and
// takes the main area whole, unpadded and unscrolled, with `fillsMainArea: true` when it scrolls
// itself.
Item {
    id: layout
    property Router router
    property bool framed: true
    // The page shown in the main area, for its wishes above.
    property Item page: null
    readonly property Component contentSidebar: framed && page && page.contentSidebar ? page.contentSidebar : null
    readonly property bool scrolled: framed && !(page && page.fillsMainArea === true)
    readonly property int padding: scrolled ? Style.spacing * 3 : 0
    default property alias content: main.data

    Sidebar {
        id: sidebar
        objectName: "sidebar"
        visible: layout.framed
        router: layout.router
        height: parent.height
    }

    Column {
        anchors.left: layout.framed ? sidebar.right : parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Rectangle {
            id: banner
            objectName: "impersonationBanner"
            visible: layout.framed && AuthContext.isImpersonating
            width: parent.width
            height: visible ? 48 : 0
            color: Style.amberFill
            Row {
                anchors.centerIn: parent
                spacing: 16
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Estás navegando como " + (AuthContext.user.firstName || "") + " " + (AuthContext.user.lastName || "")
                          + " (" + (AuthContext.user.email || "") + ")."
                    font.pixelSize: Style.textSm
                    color: Style.warningText
                }
                Button {
                    size: Button.Small
                    variant: Button.Secondary
                    text: "Salir de la sesión"
                    anchors.verticalCenter: parent.verticalCenter
                    // Back to the staff member's own session, from the start as after a launch.
                    onClicked: {
                        AuthContext.stopImpersonatingInBackground()
                        layout.router.navigate("/dashboard")
                    }
                }
            }
        }
        Row {
            width: parent.width
            height: parent.height - banner.height
            Flickable {
                id: side
                objectName: "contentSidebar"
                visible: layout.contentSidebar !== null
                width: visible ? 288 : 0
                height: parent.height
                clip: true
                contentHeight: sideLoader.height
                boundsBehavior: Flickable.StopAtBounds
                T.ScrollBar.vertical: LayoutScrollBar {}
                Loader {
                    id: sideLoader
                    width: side.width - 1
                    height: Math.max(side.height, item ? item.implicitHeight : 0)
                    sourceComponent: layout.contentSidebar
                }
                Rectangle { x: side.width - 1; width: 1; height: side.height; color: Style.border }
            }
            Flickable {
                id: scroller
                objectName: "mainArea"
                width: parent.width - side.width
                height: parent.height
                clip: layout.scrolled
                interactive: layout.scrolled
                contentWidth: width
                contentHeight: main.height + 2 * layout.padding
                boundsBehavior: Flickable.StopAtBounds
                T.ScrollBar.vertical: LayoutScrollBar { enabled: layout.scrolled }
                Item {
                    id: main
                    x: layout.padding
                    y: layout.padding
                    width: scroller.width - 2 * layout.padding
                    // A scrolled page is as tall as its content says, at least the visible area.
                    height: Math.max(scroller.height - 2 * layout.padding,
                                     layout.scrolled && layout.page ? layout.page.implicitHeight : 0)
                }
            }
        }
    }

    Connections {
        target: layout.page
        ignoreUnknownSignals: true
        function onScrollToTopRequested() { scroller.contentY = 0 }
    }

    // Shown only while there is something to scroll.
    component LayoutScrollBar: T.ScrollBar {
        id: bar
        width: 8
        visible: enabled && size < 1
        policy: T.ScrollBar.AsNeeded
        contentItem: Rectangle { radius: 4; color: Style.borderStrong; opacity: bar.active ? 1 : 0.5 }
    }
}
