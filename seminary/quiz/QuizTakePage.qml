import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Seminary

// A quiz: every question at once, an optional countdown, one submission, then the graded review.
Page {
    id: page
    objectName: "quizTakePage"
    implicitHeight: column.implicitHeight

    QuizPlayer {
        id: player
        objectName: "quizPlayer"
        organizationId: page.router.params.orgId || ""
        courseSlug: page.router.params.courseSlug || ""
        quizId: page.router.params.quizId || ""
        onHasResultChanged: if (hasResult) { page.scrollToTopRequested(); resultCard.forceActiveFocus() }
    }

    Column {
        id: column
        width: Math.min(parent.width, 56 * Style.rem)
        spacing: 20

        LinkButton {
            objectName: "backToCourse"
            text: "Volver al curso"
            onClicked: page.router.navigate(player.backLink)
        }

        Card {
            objectName: "quizLoading"
            visible: player.loading
            width: parent.width
            implicitHeight: 120
            Item {
                width: parent.width
                height: 120
                Row {
                    anchors.centerIn: parent
                    spacing: 12
                    Spinner { size: 20; color: Style.accent; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Cargando cuestionario..."
                        color: Style.textMuted
                        font.pixelSize: Style.textSm
                    }
                }
            }
        }

        Alert {
            objectName: "quizLoadError"
            visible: !player.loading && player.loadError !== ""
            width: parent.width
            variant: Alert.Error
            title: "Error"
            text: player.loadError
        }

        // ---- answering
        Column {
            objectName: "answering"
            visible: player.loaded && !player.hasResult
            width: parent.width
            spacing: 16

            Card {
                width: parent.width
                implicitHeight: header.implicitHeight
                CardHeader {
                    id: header
                    Item {
                        width: parent.width
                        implicitHeight: Math.max(titleColumn.implicitHeight, clock.implicitHeight)
                        Column {
                            id: titleColumn
                            anchors.left: parent.left
                            anchors.right: clock.visible ? clock.left : parent.right
                            anchors.rightMargin: 16
                            spacing: 6
                            Heading {
                                objectName: "quizTitle"
                                width: parent.width
                                level: 2
                                text: player.title
                            }
                            Text {
                                visible: player.description !== ""
                                width: parent.width
                                text: player.description
                                wrapMode: Text.Wrap
                                color: Style.textMuted
                                font.pixelSize: Style.textSm
                            }
                        }
                        Row {
                            id: clock
                            objectName: "countdown"
                            visible: player.hasTimeLimit
                            anchors.right: parent.right
                            anchors.top: parent.top
                            spacing: 6
                            readonly property color tint: player.countdownUrgent ? Style.red : Style.textMuted
                            Accessible.role: Accessible.Clock
                            Accessible.name: "Tiempo restante: " + player.countdownText
                            Icon { name: "timer"; size: 22; color: clock.tint; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                objectName: "countdownText"
                                anchors.verticalCenter: parent.verticalCenter
                                text: player.countdownText
                                color: clock.tint
                                font.pixelSize: Style.textXl
                                font.weight: Font.DemiBold
                                font.family: Style.monoFamily
                            }
                        }
                    }
                    Text {
                        objectName: "quizFacts"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Puntaje minimo para aprobar: " + player.passingScore + "%  |  Preguntas: "
                              + player.questionCount + "  |  Respondidas: " + player.answeredCount + "/" + player.questionCount
                        color: Style.textMuted
                        font.pixelSize: Style.textSm
                    }
                }
            }

            Repeater {
                model: player.hasResult ? null : player.questions
                delegate: QuestionCard {
                    required questionId
                    required number
                    required type
                    required question
                    required pointsText
                    required pointsSpoken
                    required choices
                    required answer
                    objectName: "question_" + questionId
                    width: column.width
                    disabled: player.submitting
                    onAnswered: value => player.setAnswer(questionId, value)
                }
            }

            Alert {
                objectName: "submitError"
                visible: player.submitError !== ""
                width: parent.width
                variant: Alert.Error
                title: "Error al enviar"
                text: player.submitError
            }

            Item {
                width: parent.width
                implicitHeight: Math.max(remaining.implicitHeight, submitButton.implicitHeight)
                Text {
                    id: remaining
                    objectName: "remainingLine"
                    anchors.left: parent.left
                    anchors.right: submitButton.left
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: player.remainingLine
                    wrapMode: Text.Wrap
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                }
                Button {
                    id: submitButton
                    objectName: "submitAnswers"
                    anchors.right: parent.right
                    size: Button.Large
                    text: "Enviar respuestas"
                    loading: player.submitting
                    disabled: !player.canSubmit
                    onClicked: player.submit()
                }
            }
        }

        // ---- graded review
        Column {
            objectName: "result"
            visible: player.hasResult
            width: parent.width
            spacing: 16

            Card {
                id: resultCard
                objectName: "resultCard"
                width: parent.width
                implicitHeight: resultHeader.implicitHeight
                activeFocusOnTab: true
                Accessible.role: Accessible.Grouping
                Accessible.name: "Resultados del cuestionario: " + player.percentage + "%, "
                                 + (player.passed ? "Aprobado" : "No aprobado")
                CardHeader {
                    id: resultHeader
                    Heading {
                        width: parent.width
                        level: 2
                        text: "Resultados del cuestionario"
                    }
                    Row {
                        spacing: 16
                        Text {
                            objectName: "percentage"
                            anchors.verticalCenter: parent.verticalCenter
                            text: player.percentage + "%"
                            color: Style.text
                            font.pixelSize: Style.text4xl
                            font.weight: Font.Bold
                        }
                        Badge {
                            objectName: "verdictBadge"
                            anchors.verticalCenter: parent.verticalCenter
                            text: player.passed ? "Aprobado" : "No aprobado"
                            tone: player.passed ? "emerald" : "red"
                        }
                    }
                    Row {
                        spacing: 24
                        Text {
                            objectName: "scoreLine"
                            text: "Puntuacion: " + player.scoreText
                            color: Style.textMuted
                            font.pixelSize: Style.textSm
                        }
                        Text {
                            objectName: "correctLine"
                            text: "Correctas: " + player.correctText
                            color: Style.textMuted
                            font.pixelSize: Style.textSm
                        }
                    }
                }
            }

            Column {
                objectName: "review"
                width: parent.width
                spacing: 16
                Accessible.role: Accessible.List
                Accessible.name: "Revision de respuestas"
                Repeater {
                    model: player.hasResult ? player.questions : null
                    delegate: QuestionCard {
                        required questionId
                        required number
                        required type
                        required question
                        required pointsText
                        required pointsSpoken
                        required choices
                        required answer
                        required review
                        required hasResult
                        required isCorrect
                        required correctLine
                        required explanation
                        required feedback
                        objectName: "review_" + questionId
                        width: column.width
                    }
                }
            }
        }
    }
}
