import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Shell
import Marevo.Worship

// One playlist: its day, description and songs in order, each with the key to play it in.
Page {
    id: page
    objectName: "playlistDetailPage"
    implicitHeight: column.implicitHeight
    readonly property string orgId: page.router.params.orgId || ""
    readonly property string base: "/organizations/" + orgId + "/worship/playlists"

    PlanningDetailController {
        id: detail
        objectName: "playlistDetail"
        kind: "playlists"
        organizationId: page.orgId
        recordId: page.router.params.playlistId || ""
        onDuplicated: id => page.router.navigate(page.base + "/" + id)
        onDeleted: page.router.navigate(page.base)
    }

    ConfirmModal {
        id: confirm
        objectName: "confirmDeletePlaylist"
        question: "¿Eliminar esta playlist?"
        onAccepted: detail.remove()
    }

    Column {
        id: column
        width: Math.min(parent.width, 64 * Style.rem)
        spacing: 16

        LinkButton { objectName: "backToPlaylists"; text: "Volver a playlists"; onClicked: page.router.navigate(page.base) }
        Text {
            visible: detail.loading && detail.title === ""
            text: "Cargando playlist..."
            color: Style.textMuted
            font.pixelSize: Style.textSm
        }
        Alert {
            objectName: "playlistNotFound"
            visible: !detail.loading && detail.notFound
            width: parent.width
            variant: Alert.Error
            text: "Playlist no encontrada"
        }

        Column {
            visible: !detail.notFound && detail.title !== ""
            width: parent.width
            spacing: 16

            Item {
                width: parent.width
                implicitHeight: Math.max(heading.implicitHeight, actions.implicitHeight)
                Column {
                    id: heading
                    anchors.left: parent.left
                    anchors.right: actions.left
                    anchors.rightMargin: 16
                    spacing: 6
                    Heading { objectName: "playlistTitle"; width: parent.width; text: detail.title; wrapMode: Text.Wrap }
                    Row {
                        spacing: 6
                        Icon { name: "event_note"; size: 16; color: Style.textMuted; anchors.verticalCenter: parent.verticalCenter }
                        Text { objectName: "playlistDate"; text: detail.dateText; color: Style.textMuted; font.pixelSize: Style.textSm }
                    }
                }
                Row {
                    id: actions
                    anchors.right: parent.right
                    spacing: 8
                    Button {
                        objectName: "editPlaylist"
                        visible: detail.canEdit
                        variant: Button.Secondary
                        iconName: "edit"
                        text: "Editar"
                        onClicked: page.router.navigate(page.base + "/" + detail.recordId + "/edit")
                    }
                    Button {
                        objectName: "duplicatePlaylist"
                        visible: detail.canEdit
                        variant: Button.Secondary
                        iconName: "content_copy"
                        text: "Duplicar"
                        loading: detail.duplicating
                        onClicked: detail.duplicate()
                    }
                    Button {
                        objectName: "deletePlaylist"
                        visible: detail.canDelete
                        variant: Button.Danger
                        iconName: "delete"
                        text: "Eliminar"
                        loading: detail.deleting
                        onClicked: confirm.open = true
                    }
                }
            }

            Card {
                visible: detail.notes !== ""
                width: parent.width
                implicitHeight: descriptionBody.implicitHeight
                CardHeader {
                    id: descriptionBody
                    Text { text: "Descripción"; color: Style.text; font.pixelSize: Style.textBase; font.weight: Font.DemiBold }
                    Text {
                        width: parent.width
                        text: detail.notes
                        wrapMode: Text.Wrap
                        color: Style.textMuted
                        font.pixelSize: Style.textSm
                    }
                }
            }

            Heading { level: 2; text: "Cantos (" + detail.entries.count + ")" }
            Text {
                visible: detail.entries.count === 0
                text: "Esta playlist no tiene cantos todavía"
                color: Style.textMuted
                font.pixelSize: Style.textSm
            }
            Column {
                width: parent.width
                spacing: 8
                Repeater {
                    model: detail.entries
                    delegate: T.AbstractButton {
                        id: row
                        required property string entryId
                        required property string songId
                        required property string title
                        required property string author
                        required property string tempoText
                        required property string keyText
                        required property string notes
                        required property int number
                        objectName: "entry_" + number
                        width: column.width
                        implicitHeight: Math.max(56, rowTexts.implicitHeight + 24)
                        enabled: songId !== ""
                        focusPolicy: songId !== "" ? Qt.StrongFocus : Qt.NoFocus
                        Accessible.name: title
                        Keys.onReturnPressed: clicked()
                        onClicked: page.router.navigate("/organizations/" + page.orgId + "/worship/songs/" + songId)
                        background: Rectangle {
                            radius: Style.radius
                            color: Style.surface
                            border.width: row.activeFocus ? 2 : 1
                            border.color: row.activeFocus ? Style.focusRing : (row.hovered ? Style.borderStrong : Style.border)
                        }
                        contentItem: Item {
                            Text {
                                id: position
                                x: 14
                                width: 20
                                anchors.verticalCenter: parent.verticalCenter
                                horizontalAlignment: Text.AlignRight
                                text: row.number
                                color: Style.textSubtle
                                font.pixelSize: Style.textSm
                                font.weight: Font.DemiBold
                            }
                            Column {
                                id: rowTexts
                                anchors.left: position.right
                                anchors.leftMargin: 14
                                anchors.right: keyPill.left
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                Text {
                                    width: parent.width
                                    text: row.title
                                    elide: Text.ElideRight
                                    color: row.songId !== "" ? Style.text : Style.textMuted
                                    font.pixelSize: Style.textSm
                                    font.weight: Font.Medium
                                    font.italic: row.songId === ""
                                }
                                Text {
                                    visible: text !== ""
                                    width: parent.width
                                    text: [row.author, row.tempoText].filter(t => t !== "").join(" · ")
                                    elide: Text.ElideRight
                                    color: Style.textMuted
                                    font.pixelSize: Style.textXs
                                }
                                Text {
                                    visible: row.notes !== ""
                                    width: parent.width
                                    text: row.notes
                                    wrapMode: Text.Wrap
                                    color: Style.textMuted
                                    font.pixelSize: Style.textXs
                                    font.italic: true
                                }
                            }
                            Badge {
                                id: keyPill
                                objectName: "keyPill"
                                visible: row.keyText !== ""
                                anchors.right: parent.right
                                anchors.rightMargin: 14
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.keyText
                                tone: "amber"
                            }
                        }
                    }
                }
            }
        }
    }
}
