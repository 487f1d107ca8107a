import QtQuick
import Marevo.Controls

// Padding only; tighter towards the body.
Item {
    default property alias content: inner.data
    width: parent ? parent.width : implicitWidth
    implicitWidth: inner.implicitWidth + 48
    implicitHeight: inner.implicitHeight + 24 + 12
    Column {
        id: inner
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 12
    }
}
