import QtQuick
import Marevo.Controls

// A spinning ring: painted once, turned by an animator on the render thread.
Item {
    id: spinner
    property real size: 16
    property color color: Style.text
    property real thickness: Math.max(2, size / 8)
    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Animation
    Accessible.name: "Cargando"

    Canvas {
        id: ring
        anchors.fill: parent
        antialiasing: true
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const r = (spinner.size - spinner.thickness) / 2
            ctx.lineWidth = spinner.thickness
            ctx.strokeStyle = Qt.alpha(spinner.color, 0.25)
            ctx.beginPath()
            ctx.arc(spinner.size / 2, spinner.size / 2, r, 0, 2 * Math.PI)
            ctx.stroke()
            ctx.strokeStyle = spinner.color
            ctx.lineCap = "round"
            ctx.beginPath()
            ctx.arc(spinner.size / 2, spinner.size / 2, r, 0, Math.PI / 2)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0; to: 360; duration: 800; loops: Animation.Infinite
            running: spinner.visible
        }
    }
    onColorChanged: ring.requestPaint()
    onSizeChanged: ring.requestPaint()
}
