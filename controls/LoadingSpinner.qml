import QtQuick
import Marevo.Controls

// The whole window while something essential loads.
Rectangle {
    color: Style.background
    anchors.fill: parent
    Column {
        anchors.centerIn: parent
        spacing: 16
        Spinner { size: 40; thickness: 4; color: Style.accent; anchors.horizontalCenter: parent.horizontalCenter }
        Text {
            text: "Cargando..."
            color: Style.textMuted
            font.pixelSize: Style.textSm
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
