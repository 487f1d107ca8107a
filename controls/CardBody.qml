import QtQuick
import Marevo.Controls

// Padding only.
Item {
    default property alias content: inner.data
    width: parent ? parent.width : implicitWidth
    implicitWidth: inner.implicitWidth + 48
    implicitHeight: inner.implicitHeight + 16 + 16
    Column {
        id: inner
        x: 24
        y: 16
        width: parent.width - 48
        spacing: 12
    }
}
