import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Worship

// The organization's ready images or videos as tiles; a click reports the item's address. The
// tile whose address is `selectedUrl` is marked.
Column {
    id: root
    objectName: "mediaBackgroundPicker"
    property string organizationId
    // "image" or "video"
    property string mediaType: "image"
    property string selectedUrl
    readonly property alias count: media.count
    signal picked(string url)

    spacing: 8

    MediaBackgroundList {
        id: media
        organizationId: root.organizationId
        mediaType: root.mediaType
    }

    Text {
        objectName: "mediaLoading"
        visible: media.loading
        text: "Cargando biblioteca..."
        font.pixelSize: Style.textSm
        color: Style.textMuted
    }

    Text {
        objectName: "mediaEmpty"
        visible: !media.loading && media.count === 0
        width: parent.width
        wrapMode: Text.Wrap
        text: root.mediaType === "video" ? "No hay videos en la biblioteca todavía."
                                         : "No hay imágenes en la biblioteca todavía."
        font.pixelSize: Style.textSm
        color: Style.textMuted
    }

    Grid {
        id: tiles
        objectName: "mediaTiles"
        visible: media.count > 0
        width: parent.width
        columns: 2
        spacing: 8
        readonly property real cell: (width - spacing) / 2
        Accessible.role: Accessible.List

        Repeater {
            model: media
            T.AbstractButton {
                id: tile
                required property string name
                required property string url
                required property string previewUrl
                required property string mediaType
                readonly property bool selected: url === root.selectedUrl
                objectName: "media-" + name
                width: tiles.cell
                height: frame.height + caption.implicitHeight + 4
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                Accessible.role: Accessible.RadioButton
                Accessible.name: name
                Accessible.checked: selected
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: root.picked(url)

                contentItem: Item {
                    Rectangle {
                        id: frame
                        width: tile.width
                        height: Math.round(width * 9 / 16)
                        radius: Style.radiusSm
                        color: Style.surfaceMuted
                        clip: true
                        Image {
                            id: preview
                            anchors.fill: parent
                            anchors.margins: 2
                            visible: tile.previewUrl !== "" && status === Image.Ready
                            source: tile.previewUrl
                            sourceSize.width: width * 2
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                        }
                        // Nothing to show, or a picture that did not load: the kind of media.
                        Column {
                            anchors.centerIn: parent
                            visible: tile.previewUrl === "" || preview.status === Image.Error
                            spacing: 2
                            Icon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: tile.mediaType === "video" ? "movie" : "image"
                                size: 20
                                color: Style.textMuted
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                visible: tile.mediaType === "video"
                                text: "Video"
                                font.pixelSize: Style.textXs
                                color: Style.textMuted
                            }
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: Style.radiusSm
                            color: Style.transparent
                            border.width: tile.selected || tile.visualFocus ? 2 : 1
                            border.color: tile.visualFocus ? Style.focusRing
                                          : (tile.selected ? Style.accent
                                             : (tile.hovered ? Style.borderStrong : Style.border))
                        }
                    }
                    Text {
                        id: caption
                        anchors.top: frame.bottom
                        anchors.topMargin: 4
                        width: tile.width
                        text: tile.name
                        elide: Text.ElideRight
                        font.pixelSize: Style.textXs
                        font.weight: tile.selected ? Font.DemiBold : Font.Normal
                        color: tile.selected ? Style.text : Style.textMuted
                    }
                }
            }
        }
    }
}
