import QtQuick
import Marevo.Controls

// "¿No tienes una cuenta? Crear cuenta" and the like, centred under a form.
Row {
    id: row
    property string prompt
    property string linkText
    signal activated()
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    spacing: 6
    Text {
        visible: row.prompt !== ""
        text: row.prompt
        color: Style.textMuted
        font.pixelSize: Style.textSm
        anchors.verticalCenter: parent.verticalCenter
    }
    LinkButton {
        objectName: "footerLink"
        text: row.linkText
        anchors.verticalCenter: parent.verticalCenter
        onClicked: row.activated()
    }
}
