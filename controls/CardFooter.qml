import QtQuick
import Marevo.Controls

// Padding only; tighter towards the body.
Item {
    default property alias content: inner.data
    width: parent ? parent.width : implicitWidth
    implicitWidth: inner.implicitWidth + 48
    implicitHeight: inner.implicitHeight + 12 + 24
    Column {
        id: inner
        x: 24
        y: 12
        width: parent.width - 48
        spacing: 12
    }
}
