import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Worship

// Finds a song of the organization by title and reports the one chosen. Its text stays between
// openings.
Item {
    id: dialog
    property bool open: false
    property alias organizationId: search.organizationId
    signal closed()
    signal chosen(string songId)

    SongSearch {
        id: search
        objectName: "songSearch"
        active: dialog.open
    }

    Modal {
        objectName: "songSearchModal"
        open: dialog.open
        title: "Buscar canto"
        size: Modal.Medium
        onCloseRequested: dialog.closed()
        onOpenChanged: if (open) Qt.callLater(() => searchField.forceActiveFocus())
        Column {
            width: parent.width
            spacing: 12
            Input {
                id: searchField
                objectName: "songSearchText"
                width: parent.width
                label: ""
                iconName: "search"
                placeholderText: "Buscar por titulo..."
                Accessible.name: "Buscar canto"
                text: search.text
                onEdited: search.text = text
                field.Keys.onDownPressed: results.forceActiveFocus()
            }
            Text {
                visible: search.searching
                text: "Buscando..."
                color: Style.textMuted
                font.pixelSize: Style.textSm
            }
            Text {
                objectName: "noSongs"
                visible: !search.searching && search.results.count === 0
                text: "No se encontraron cantos"
                color: Style.textMuted
                font.pixelSize: Style.textSm
            }
            ListView {
                id: results
                objectName: "songResults"
                visible: !search.searching && search.results.count > 0
                width: parent.width
                height: Math.min(contentHeight, 320)
                clip: true
                model: search.results
                keyNavigationEnabled: true
                Accessible.role: Accessible.List
                Accessible.name: "Resultados"
                delegate: T.AbstractButton {
                    id: result
                    required property string songId
                    required property string title
                    required property string author
                    required property int index
                    objectName: "result_" + index
                    width: results.width
                    implicitHeight: 52
                    Accessible.name: title + (author !== "" ? ", " + author : "")
                    onClicked: dialog.chosen(songId)
                    Keys.onReturnPressed: dialog.chosen(songId)
                    background: Rectangle {
                        radius: Style.radius
                        color: result.hovered || result.ListView.isCurrentItem && results.activeFocus ? Style.surfaceMuted : "transparent"
                    }
                    contentItem: Row {
                        leftPadding: 8
                        spacing: 12
                        Icon { name: "music_note"; size: 20; color: Style.accent; anchors.verticalCenter: parent.verticalCenter }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: result.width - 48
                            Text { width: parent.width; text: result.title; elide: Text.ElideRight; color: Style.text; font.pixelSize: Style.textSm; font.weight: Font.Medium }
                            Text { visible: result.author !== ""; width: parent.width; text: result.author; elide: Text.ElideRight; color: Style.textMuted; font.pixelSize: Style.textXs }
                        }
                    }
                }
                Keys.onReturnPressed: if (currentItem) currentItem.clicked()
            }
        }
        footer: [
            Button { objectName: "songSearchCancel"; variant: Button.Secondary; text: "Cancelar"; onClicked: dialog.closed() }
        ]
    }
}
