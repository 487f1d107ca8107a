import QtQuick
import Marevo.Controls
import Marevo.Client
import Marevo.Shell

// The frame of every signed-in screen: the navigation sidebar, the impersonation banner, an
// optional content sidebar (288 px, scrolls by itself) and the main area.
Item {
    id: layout
    property var router
    property bool framed: true
    property Component contentSidebar: null
    default property alias content: main.data

    Sidebar {
        id: sidebar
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
                    font.family: Style.fontFamily
                    font.pixelSize: Style.textSm
                    color: Style.warningText
                }
                Button {
                    size: "sm"
                    variant: "secondary"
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
            Loader {
                id: side
                active: layout.framed && layout.contentSidebar !== null
                visible: active
                width: active ? 288 : 0
                height: parent.height
                sourceComponent: layout.contentSidebar
            }
            Item {
                id: main
                width: parent.width - side.width
                height: parent.height
            }
        }
    }
}
