import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// The Bible search field: Enter hands over what was typed.
Rectangle {
    id: box
    signal submitted(string text)
    property alias text: field.text
    implicitHeight: 38
    radius: Style.radiusPill
    color: Style.surfaceMuted
    border.width: field.activeFocus ? 2 : 1
    border.color: field.activeFocus ? Style.focusRing : Style.border

    Icon {
        id: icon
        name: "search"
        size: 18
        color: Style.textMuted
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
    }
    T.TextField {
        id: field
        objectName: "bibleSearchField"
        anchors.left: icon.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        placeholderText: "Buscar en la Biblia..."
        placeholderTextColor: Style.textSubtle
        color: Style.text
        selectionColor: Style.accent
        font.pixelSize: Style.textSm
        verticalAlignment: TextInput.AlignVCenter
        Accessible.name: "Buscar en la Biblia"
        onAccepted: box.submitted(text)
    }
}
