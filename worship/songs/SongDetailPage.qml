import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Worship

// One song: its facts, notes and words, and what the role allows (project, edit, delete).
Page {
    id: page
    objectName: "songDetailPage"
    implicitHeight: column.implicitHeight
    readonly property string orgId: page.router.params.orgId || ""

    SongDetailController {
        id: song
        objectName: "songDetail"
        organizationId: page.orgId
        songId: page.router.params.songId || ""
        onDeleted: page.router.navigate("/organizations/" + page.orgId + "/worship")
    }

    Modal {
        id: confirm
        objectName: "confirmDelete"
        title: "Eliminar canto"
        size: Modal.Small
        defaultButton: confirmButton
        onCloseRequested: open = false
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Esta seguro de eliminar este canto?"
            color: Style.text
            font.pixelSize: Style.textSm
        }
        footer: [
            Button { variant: Button.Secondary; text: "Cancelar"; onClicked: confirm.open = false },
            Button {
                id: confirmButton
                objectName: "confirmDeleteButton"
                variant: Button.Danger
                text: "Eliminar"
                onClicked: { confirm.open = false; song.remove() }
            }
        ]
    }

    Column {
        id: column
        width: Math.min(parent.width, 60 * Style.rem)
        spacing: 16

        LinkButton {
            objectName: "backToSongs"
            text: "Volver a canciones"
            onClicked: page.router.navigate("/organizations/" + page.orgId + "/worship")
        }
        Text {
            objectName: "songLoading"
            visible: song.loading
            text: "Cargando canto..."
            color: Style.textMuted
            font.pixelSize: Style.textSm
        }
        Alert {
            objectName: "songNotFound"
            visible: !song.loading && song.notFound
            width: parent.width
            variant: Alert.Error
            text: "Canto no encontrado"
        }

        Column {
            visible: !song.loading && !song.notFound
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
                    Heading { objectName: "songTitle"; width: parent.width; text: song.title; wrapMode: Text.Wrap }
                    Text {
                        visible: song.author !== ""
                        text: song.author
                        color: Style.textMuted
                        font.pixelSize: Style.textBase
                    }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Badge { visible: song.categoryLabel !== ""; text: song.categoryLabel; tone: "amber" }
                        Badge { visible: song.musicalKey !== ""; text: "Tonalidad: " + song.musicalKey }
                        Badge { visible: song.tempo !== ""; text: song.tempo + " BPM" }
                    }
                }
                Row {
                    id: actions
                    anchors.right: parent.right
                    spacing: 8
                    Button {
                        objectName: "projectSong"
                        variant: Button.Accent
                        iconName: "cast"
                        text: "Proyectar"
                        onClicked: page.router.navigate("/organizations/" + page.orgId + "/worship/project")
                    }
                    Button {
                        objectName: "editSong"
                        visible: song.canEdit
                        variant: Button.Secondary
                        iconName: "edit"
                        text: "Editar"
                        onClicked: page.router.navigate("/organizations/" + page.orgId + "/worship/songs/" + song.songId + "/edit")
                    }
                    Button {
                        objectName: "deleteSong"
                        visible: song.canDelete
                        variant: Button.Danger
                        iconName: "delete"
                        text: "Eliminar"
                        loading: song.deleting
                        onClicked: confirm.open = true
                    }
                }
            }

            Card {
                visible: song.notes !== ""
                width: parent.width
                implicitHeight: notesBody.implicitHeight
                CardHeader {
                    id: notesBody
                    Text { text: "Notas"; color: Style.text; font.pixelSize: Style.textBase; font.weight: Font.DemiBold }
                    Text {
                        width: parent.width
                        text: song.notes
                        wrapMode: Text.Wrap
                        color: Style.textMuted
                        font.pixelSize: Style.textSm
                    }
                }
            }

            Heading { level: 2; text: "Letra" }
            Card {
                visible: song.lyrics !== ""
                width: parent.width
                implicitHeight: lyricsBody.implicitHeight
                CardHeader {
                    id: lyricsBody
                    Text {
                        objectName: "songLyrics"
                        width: parent.width
                        text: song.lyrics
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Style.text
                        font.family: Style.monoFamily
                        font.pixelSize: Style.textSm
                        lineHeight: 1.3
                    }
                }
            }
            Column {
                visible: song.lyrics === ""
                width: parent.width
                spacing: 12
                Text {
                    visible: song.sections.length === 0
                    text: "No hay secciones aun"
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                }
                Repeater {
                    model: song.sections
                    Card {
                        required property var modelData
                        width: parent.width
                        implicitHeight: sectionBody.implicitHeight
                        CardHeader {
                            id: sectionBody
                            Badge { text: modelData.label; tone: "amber" }
                            Text {
                                width: parent.width
                                text: modelData.text
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Style.text
                                font.family: Style.monoFamily
                                font.pixelSize: Style.textSm
                            }
                        }
                    }
                }
            }
        }
    }
}
