import QtQuick
import QtQuick.Layouts
import Marevo.Controls
import Marevo.Shell

Page {
    id: page
    objectName: "notFoundPage"
    Rectangle {
        anchors.fill: parent
        color: Style.background
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: Style.spacing * 2

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "404"
            font.pixelSize: Style.rootSize * 4.5
            font.weight: Font.Bold
            color: Style.accent
            Accessible.role: Accessible.Heading
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Página no encontrada"
            font.pixelSize: Style.text2xl
            font.weight: Font.DemiBold
            color: Style.text
            Accessible.role: Accessible.Heading
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "La página que buscas no existe o fue movida."
            font.pixelSize: Style.textBase
            color: Style.textMuted
        }
        Button {
            objectName: "homeButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Style.spacing
            text: "Volver al inicio"
            focus: true
            onClicked: page.router.navigate("/dashboard")
        }
    }
}
