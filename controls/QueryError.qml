import QtQuick
import Marevo.Controls

// A failed read: the message and, only when there is a retry action, "Reintentar".
Column {
    id: root
    property string message
    property var retry: null
    spacing: 12
    width: parent ? parent.width : 400
    padding: 32
    Text {
        width: root.width - 2 * root.padding
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.message !== "" ? root.message : "No se pudo cargar la información. Inténtalo de nuevo en un momento."
        color: Style.textMuted
        font.pixelSize: Style.textSm
    }
    LinkButton {
        objectName: "retryButton"
        visible: typeof root.retry === "function"
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Reintentar"
        onClicked: root.retry()
    }
}
