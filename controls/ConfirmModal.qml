import QtQuick
import Marevo.Controls

// The yes-or-no question asked before a destructive action: `question` with "Cancelar" and
// "Aceptar". The owner opens it; it closes itself on either answer and reports `accepted`.
Modal {
    id: confirm
    property string question
    signal accepted()
    title: "Confirmar"
    size: Modal.Small
    defaultButton: acceptButton
    onCloseRequested: open = false
    Text {
        objectName: "confirmQuestion"
        width: parent.width
        wrapMode: Text.Wrap
        text: confirm.question
        color: Style.text
        font.pixelSize: Style.textSm
    }
    footer: [
        Button { objectName: "confirmCancel"; variant: Button.Secondary; text: "Cancelar"; onClicked: confirm.open = false },
        Button {
            id: acceptButton
            objectName: "confirmAccept"
            variant: Button.Danger
            text: "Aceptar"
            onClicked: { confirm.open = false; confirm.accepted() }
        }
    ]
}
