import QtQuick
import Marevo.Controls

Text {
    width: parent ? parent.width : implicitWidth
    font.pixelSize: Style.text2xl
    font.weight: Font.Bold
    color: Style.text
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
