import QtQuick
import Marevo.Controls
import Marevo.Community

// The allowance: "used/limit consultas IA" in the level's colour; nothing while loading, after a
// failure or without data.
Item {
    id: badge
    property string organizationId
    visible: usage.shown
    implicitWidth: visible ? pill.width : 0
    implicitHeight: visible ? pill.height : 0

    AiUsageReader {
        id: usage
        organizationId: badge.organizationId
    }

    Badge {
        id: pill
        objectName: "aiUsageBadge"
        text: usage.text
        tone: usage.level === "available" ? "emerald" : usage.level === "warning" ? "amber" : "red"
        Accessible.name: usage.spoken
    }
}
