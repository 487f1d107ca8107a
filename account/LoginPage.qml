import QtQuick
import Marevo.Controls
import Marevo.Client
import Marevo.Account

AuthLayout {
    id: page
    objectName: "loginPage"

    AuthForm {
        id: form
        kind: AuthForm.Login
        email: emailInput.text
        password: passwordInput.text
        onSucceeded: page.router.navigate("/dashboard")
    }

    AuthHeading { text: "Iniciar sesión" }

    Alert {
        objectName: "formError"
        visible: form.formError !== ""
        variant: Alert.Error
        text: form.formError
    }

    Input {
        id: emailInput
        objectName: "emailInput"
        width: parent.width
        label: "Correo electrónico"
        placeholderText: "tu@correo.com"
        field.inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        error: form.errors.email || ""
        disabled: form.isSubmitting
        focus: true
        Component.onCompleted: forceActiveFocus()
        onEdited: form.edited("email")
        onAccepted: passwordInput.forceActiveFocus()
    }
    Column {
        width: parent.width
        spacing: 8
        Input {
            id: passwordInput
            objectName: "passwordInput"
            width: parent.width
            label: "Contraseña"
            placeholderText: "Tu contraseña"
            password: true
            error: form.errors.password || ""
            disabled: form.isSubmitting
            onEdited: form.edited("password")
            onAccepted: form.submit()
        }
        LinkButton {
            objectName: "forgotLink"
            anchors.right: parent.right
            text: "¿Olvidaste tu contraseña?"
            onClicked: page.router.navigate("/forgot-password")
        }
    }
    Button {
        objectName: "submitButton"
        width: parent.width
        text: "Iniciar sesión"
        loading: form.isSubmitting
        onClicked: form.submit()
    }
    AuthFooterLink {
        prompt: "¿No tienes una cuenta?"
        linkText: "Crear cuenta"
        onActivated: page.router.navigate("/register")
    }
}
