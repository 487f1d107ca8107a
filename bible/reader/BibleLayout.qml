import QtQuick
import Marevo.Controls
import Marevo.Client
import Marevo.Bible
import Marevo.Shell

// The frame of every Bible screen: section links, the Bible search field and the badge naming
// the text being read.
Page {
    id: layout
    // Edge to edge in the application's main area: the Bible screens' columns scroll themselves.
    fillsMainArea: true
    default property alias content: body.data

    Rectangle {
        id: bar
        width: parent.width
        height: 64
        color: Style.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Style.border }

        Row {
            id: links
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Repeater {
                model: [
                    { label: "Navegación", href: "/bible", icon: "grid_view", signedIn: false },
                    { label: "Concordancia", href: "/bible/concordance", icon: "manage_search", signedIn: false },
                    { label: "Colecciones", href: "/bible/collections", icon: "bookmarks", signedIn: true }
                ]
                delegate: SectionLink {
                    required property var modelData
                    visible: !modelData.signedIn || AuthContext.isAuthenticated
                    text: modelData.label
                    iconName: modelData.icon
                    current: layout.router && (modelData.href === "/bible"
                                               ? layout.router.path === "/bible" || layout.router.params.bookId !== undefined
                                               : layout.router.path.startsWith(modelData.href))
                    onClicked: layout.router.navigate(modelData.href)
                }
            }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16
            SearchInput {
                width: Math.max(180, Math.min(320, bar.width - links.width - badge.width - 120))
                anchors.verticalCenter: parent.verticalCenter
                onSubmitted: (text) => {
                    const href = BibleCatalogue.searchAddress(text)
                    if (href !== "")
                        layout.router.navigate(href)
                }
            }
            Rectangle {
                id: badge
                objectName: "bibleBadge"
                visible: BibleCatalogue.badge !== ""
                anchors.verticalCenter: parent.verticalCenter
                height: 28
                width: badgeText.implicitWidth + 20
                radius: Style.radiusPill
                color: Style.dark ? Style.stone800 : Style.amber100
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: BibleCatalogue.badge
                    font.pixelSize: Style.textXs
                    font.weight: Font.DemiBold
                    color: Style.dark ? Style.amber300 : Style.amber800
                }
                Accessible.role: Accessible.StaticText
                Accessible.name: "Versión: " + BibleCatalogue.badge
            }
        }
    }

    Item {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
