import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Seminary

// Every attempt at a quiz, with its figures. Reached by its address only.
Page {
    id: page
    objectName: "quizResultsPage"
    implicitHeight: column.implicitHeight

    QuizResultsController {
        id: results
        objectName: "quizResults"
        organizationId: page.router.params.orgId || ""
        courseSlug: page.router.params.courseSlug || ""
        quizId: page.router.params.quizId || ""
    }

    Column {
        id: column
        width: Math.min(parent.width, 64 * Style.rem)
        spacing: 20

        LinkButton {
            objectName: "backToCourse"
            text: "Volver al curso"
            onClicked: page.router.navigate(results.backLink)
        }

        Row {
            visible: results.loading
            spacing: 12
            topPadding: 24
            Spinner { size: 18; color: Style.accent; anchors.verticalCenter: parent.verticalCenter }
            Text {
                objectName: "resultsLoading"
                anchors.verticalCenter: parent.verticalCenter
                text: "Cargando resultados..."
                color: Style.textMuted
                font.pixelSize: Style.textSm
            }
        }

        Alert {
            objectName: "resultsError"
            visible: !results.loading && results.failed
            width: parent.width
            variant: Alert.Error
            text: "Error al cargar los resultados"
        }

        Text {
            objectName: "resultsEmpty"
            visible: !results.loading && results.empty
            text: "No se encontraron resultados"
            color: Style.textMuted
            font.pixelSize: Style.textBase
        }

        Column {
            visible: !results.loading && !results.failed && !results.empty
            width: parent.width
            spacing: 20

            Heading {
                objectName: "resultsTitle"
                width: parent.width
                text: "Resultados: " + results.title
            }

            Grid {
                id: figures
                width: parent.width
                columns: width >= 640 ? 3 : 1
                spacing: 16
                readonly property real cell: (width - (columns - 1) * spacing) / columns
                StatCard { objectName: "totalAttempts"; width: figures.cell; label: "Intentos totales"; value: results.totalAttempts; iconName: "assignment"; color: "amber" }
                StatCard { objectName: "passedCount"; width: figures.cell; label: "Aprobados"; value: results.passedCount; iconName: "verified"; color: "emerald" }
                StatCard { objectName: "averageScore"; width: figures.cell; label: "Promedio"; value: results.averageScore + "%"; iconName: "percent"; color: "stone" }
            }

            Card {
                width: parent.width
                implicitHeight: attemptsBody.implicitHeight
                CardHeader {
                    id: attemptsBody
                    Heading {
                        width: parent.width
                        level: 3
                        text: "Detalle de intentos"
                    }
                    Text {
                        objectName: "noAttempts"
                        visible: results.attempts.count === 0
                        text: "Aun no hay intentos registrados"
                        color: Style.textMuted
                        font.pixelSize: Style.textSm
                        bottomPadding: 12
                    }
                    Column {
                        objectName: "attemptRows"
                        width: parent.width
                        bottomPadding: 12
                        Accessible.role: Accessible.List
                        Accessible.name: "Detalle de intentos"
                        Repeater {
                            model: results.attempts
                            delegate: Item {
                                id: row
                                required property int index
                                required property string studentName
                                required property string started
                                required property string score
                                required property bool passed
                                objectName: "attempt_" + index
                                width: parent.width
                                implicitHeight: 56
                                Accessible.role: Accessible.ListItem
                                Accessible.name: studentName + ", " + started + ", " + score + ", "
                                                 + (passed ? "Aprobado" : "No aprobado")
                                Rectangle { visible: row.index > 0; width: parent.width; height: 1; color: Style.border }
                                Column {
                                    anchors.left: parent.left
                                    anchors.right: badge.left
                                    anchors.rightMargin: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    Text {
                                        objectName: "studentName"
                                        width: parent.width
                                        elide: Text.ElideRight
                                        text: row.studentName
                                        color: Style.text
                                        font.pixelSize: Style.textSm
                                        font.weight: Font.DemiBold
                                    }
                                    Text {
                                        width: parent.width
                                        elide: Text.ElideRight
                                        text: row.started
                                        color: Style.textMuted
                                        font.pixelSize: Style.textXs
                                    }
                                }
                                Row {
                                    id: badge
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 16
                                    Text {
                                        objectName: "attemptScore"
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: row.score
                                        color: Style.text
                                        font.pixelSize: Style.textSm
                                    }
                                    Badge {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: row.passed ? "Aprobado" : "No aprobado"
                                        tone: row.passed ? "emerald" : "red"
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
