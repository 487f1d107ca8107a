import QtQuick
import Marevo.Controls
import Marevo.Worship

// Asks before deleting one song. The owner sets the song and `open`, and closes the dialog on
// `closed` and on `deleted`; a failure keeps it open with the reason.
Item {
    id: dialog
    property bool open: false
    property alias organizationId: deleter.organizationId
    property alias songId: deleter.songId
    property alias songTitle: deleter.songTitle
    signal closed()
    signal deleted(string songId)

    SongDeleter {
        id: deleter
        objectName: "songDeleter"
        onDeleted: id => dialog.deleted(id)
    }

    onOpenChanged: if (open) deleter.reset()

    Modal {
        objectName: "songDeleteDialog"
        open: dialog.open && deleter.songId !== ""
        title: "Eliminar canto"
        size: Modal.Small
        defaultButton: removeButton
        // A delete already sent still reports `deleted` after the dialog has closed.
        onCloseRequested: dialog.closed()
        Column {
            width: parent.width
            spacing: 12
            Text {
                objectName: "songDeleteQuestion"
                width: parent.width
                wrapMode: Text.Wrap
                text: deleter.question
                color: Style.text
                font.pixelSize: Style.textSm
            }
            Alert {
                objectName: "songDeleteError"
                visible: deleter.errorText !== ""
                width: parent.width
                variant: Alert.Error
                text: deleter.errorText
            }
        }
        footer: [
            Button {
                objectName: "songDeleteCancel"
                variant: Button.Secondary
                text: "Cancelar"
                onClicked: dialog.closed()
            },
            Button {
                id: removeButton
                objectName: "songDeleteConfirm"
                variant: Button.Danger
                text: deleter.deleting ? "Eliminando..." : "Eliminar"
                enabled: !deleter.deleting
                onClicked: deleter.remove()
            }
        ]
    }
}
