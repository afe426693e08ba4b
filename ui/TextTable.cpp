// TextTable: the built-in texts of the window (see TextTable.h).
//
// Each row is a key followed by its five texts, always in this order:
//   EX  English, export brand        (language 0)
//   EN  English, domestic brand      (language 1 and every number without a set)
//   DE  German                       (language 2)
//   FR  French                       (language 3)
//   CS  Czech                        (language 4)
//
// The two English sets differ only in msgAboutText and msgAboutProgramName;
// the brand in the status bar is the same in every set. Button names quoted
// inside the hints match the captions of the same set (btNextStep, btBack,
// msgFinish).
#include "ui/TextTable.h"

// Turns a language number into the column index that every row's texts are read by. Only 0, 2, 3
// and 4 keep their own number, so 1, 5, 6 or 11 all give set 1. A set and a language share a
// number only in those four cases, so code holding a language number passes it through here before
// it indexes any row or calls QtLocaleOfTextSet or DoctorTextsOfSet, which both take a set.
int TextSetForLanguage(int languageNumber)
{
    switch (languageNumber) {
    case 0: return 0;   // English, export brand (also chosen for Portuguese)
    case 2: return 2;   // German
    case 3: return 3;   // French
    case 4: return 4;   // Czech
    // The default also takes negative numbers and numbers beyond the language list, such as -3 or
    // 40, so every input yields an index from 0 to 4 and no caller can read past the fifth text of
    // a row.
    default: return 1;  // Russian and everything else: English, domestic brand
    }
}

// Returns the main window's messages. The table is built on the first call and kept for the rest
// of the program, so the reference it hands out stays valid and later calls copy nothing. Callers
// find a text by its key, as DoctorTextsOfSet does with strcmp, so spelling and case must match
// exactly; a key renamed here but not in DoctorTextsOfSet leaves that member unset, and nothing
// reports it. Hint rows msgHintNext, msgHintBackNext and msgHintBackFinish begin with a line
// break, so when appended to another text they start on a new line.
const std::vector<TextRow>& MessageRows()
{
    // Each row is a key and its texts in the five-set column order, so a new row needs all five,
    // even where they repeat, as the model names do. Rows with empty texts, such as
    // msgSignalNormal in every set or msgLetterRight outside the last set, give an empty string
    // for that set. Port and network rows carry numbered placeholders, and each translation keeps
    // every placeholder of its English text; msgPortBusy, for instance, has %1, %2 and %3 in all
    // five sets.
    static const std::vector<TextRow> rows = {
        {"msgConnectionFailed", {
            /*EX*/ "Connection failed.",
            /*EN*/ "Connection failed.",
            /*DE*/ "Keine Verbindung",
            /*FR*/ "Absence de connection",
            /*CS*/ "Chyba komunikace"}},
        {"msgCommError", {
            /*EX*/ "Communication error. The program will be closed!",
            /*EN*/ "Communication error. The program will be closed!",
            /*DE*/ "Communication error. The program will be restarted!",
            /*FR*/ "Communication error. The program will be restarted!",
            /*CS*/ "Chyba komunikace. Program bude ukončen"}},
        {"msgNorm", {
            /*EX*/ "Norm",
            /*EN*/ "Norm",
            /*DE*/ "Norm",
            /*FR*/ "Norme",
            /*CS*/ "V pořádku"}},
        {"msgAlarm", {
            /*EX*/ "Alarm",
            /*EN*/ "Alarm",
            /*DE*/ "Alarm",
            /*FR*/ "Alarme",
            /*CS*/ "Poplach"}},
        {"msgSignalOverThreshold", {
            /*EX*/ "Signal value exceeds the threshold",
            /*EN*/ "Signal value exceeds the threshold",
            /*DE*/ "Der Signalwert überschreitet die Schwelle",
            /*FR*/ "La valeur du signal dépasse le seuil",
            /*CS*/ "Hodnota signálu překračuje práh"}},
        {"msgSignalNormal", {
            /*EX*/ "",
            /*EN*/ "",
            /*DE*/ "",
            /*FR*/ "",
            /*CS*/ ""}},
        {"msgNoSignal", {
            /*EX*/ "No signal",
            /*EN*/ "No signal",
            /*DE*/ "Kein Signal",
            /*FR*/ "Pas de signal",
            /*CS*/ "Žádný signál"}},
        {"msgSignalBelowMin", {
            /*EX*/ "Signal level less than MIN.",
            /*EN*/ "Signal level less than MIN.",
            /*DE*/ "Signalpegel unter MIN.",
            /*FR*/ "Niveau du signal inférieur à MIN.",
            /*CS*/ "Úroveň signálu je nižší než MIN."}},
        {"msgSignalAboveMax", {
            /*EX*/ "Signal level more than MAX. Unadjust the transmitter and receiver upwards.",
            /*EN*/ "Signal level more than MAX. Unadjust the transmitter and receiver upwards.",
            /*DE*/ "Signalpegel über MAX. Dejustieren Sie Sender und Empfänger nach oben.",
            /*FR*/ "Niveau du signal supérieur à MAX. Désalignez l'émetteur et le récepteur vers le haut.",
            /*CS*/ "Úroveň signálu je vyšší než MAX. Vychylte vysílač a přijímač směrem nahoru."}},
        {"msgHintNext", {
            /*EX*/ "\n\r   Click \"Next\" to continue.",
            /*EN*/ "\n\r   Click \"Next\" to continue.",
            /*DE*/ "\n\r   Klicken Sie auf \"Weiter\", um fortzufahren.",
            /*FR*/ "\n\r   Cliquez sur \"Suivant\" pour continuer.",
            /*CS*/ "\n\r   Pro pokračování klikněte na \"Další\"."}},
        {"msgSearching", {
            /*EX*/ "Searching for connected sensors",
            /*EN*/ "Searching for connected sensors",
            /*DE*/ "Suche nach angeschlossenen Sensoren",
            /*FR*/ "Recherche des capteurs connectés",
            /*CS*/ "Hledání připojených detektorů"}},
        {"msgFoundPrefix", {
            /*EX*/ "Found : ",
            /*EN*/ "Found : ",
            /*DE*/ "Gefunden: ",
            /*FR*/ "Trouvés : ",
            /*CS*/ "Nalezeno: "}},
        {"msgSearchFound", {
            /*EX*/ "The result of searching: sensor is found.",
            /*EN*/ "The result of searching: sensor is found.",
            /*DE*/ "Suchergebnis: Sensor gefunden.",
            /*FR*/ "Résultat de la recherche : capteur trouvé.",
            /*CS*/ "Výsledek hledání: detektor byl nalezen."}},
        {"msgSearchNotFoundAuto", {
            /*EX*/ "The result of searching: sensor not found.",
            /*EN*/ "The result of searching: sensor not found.",
            /*DE*/ "Suchergebnis: keinen Sensor gefunden.",
            /*FR*/ "Résultat de la recherche : aucun capteur trouvé.",
            /*CS*/ "Výsledek hledání: detektor nebyl nalezen."}},
        {"msgSearchNotFoundManual", {
            /*EX*/ "The result of searching: sensor not found. Check the COM-Port and the sensor logic number.",
            /*EN*/ "The result of searching: sensor not found. Check the COM-Port and the sensor logic number.",
            /*DE*/ "Suchergebnis: kein Sensor gefunden. Prüfen Sie den COM-Port und die logische Nummer des Sensors.",
            /*FR*/ "Résultat de la recherche : aucun capteur trouvé. Vérifiez le port COM et le numéro logique du capteur.",
            /*CS*/ "Výsledek hledání: detektor nebyl nalezen. Zkontrolujte COM port a logické číslo detektoru."}},
        {"msgBadComPort", {
            /*EX*/ "The selected COM port is not available.",
            /*EN*/ "The selected COM port is not available.",
            /*DE*/ "Falscher COM-Port",
            /*FR*/ "COM port est faux",
            /*CS*/ "Neplatný port"}},
        {"msgChooseSensorNumber", {
            /*EX*/ "You can choose the necessary sensor number in the line",
            /*EN*/ "You can choose the necessary sensor number in the line",
            /*DE*/ "Sie können die gewünschte Sensornummer in der Linie wählen",
            /*FR*/ "Vous pouvez choisir le numéro du capteur voulu sur la ligne",
            /*CS*/ "Na lince můžete zvolit číslo požadovaného detektoru"}},
        {"msgOneSensorConnected", {
            /*EX*/ "One sensor connected",
            /*EN*/ "One sensor connected",
            /*DE*/ "Ein Sensor angeschlossen",
            /*FR*/ "Un capteur connecté",
            /*CS*/ "Připojen jeden detektor"}},
        {"msgLogicNumberPrefix", {
            /*EX*/ "Logic number ",
            /*EN*/ "Logic number ",
            /*DE*/ "Logische Nummer ",
            /*FR*/ "Numéro logique ",
            /*CS*/ "Logické číslo "}},
        {"msgFirmwarePrefix", {
            /*EX*/ "Firmware: ",
            /*EN*/ "Firmware: ",
            /*DE*/ "Firmware: ",
            /*FR*/ "Micrologiciel : ",
            /*CS*/ "Firmware: "}},
        {"msgBrand", {
            /*EX*/ "Halvorn",
            /*EN*/ "Halvorn",
            /*DE*/ "Halvorn",
            /*FR*/ "Halvorn",
            /*CS*/ "Halvorn"}},
        {"msgVersionCurrent", {
            /*EX*/ "The latest version of the program is installed.",
            /*EN*/ "The latest version of the program is installed.",
            /*DE*/ "Letzte Version",
            /*FR*/ "La dernière version du logiciel est installée",
            /*CS*/ "Je nainstalována nejnovější verze programu."}},
        {"msgVersionNew", {
            /*EX*/ "New version is available. Click to renew the program.",
            /*EN*/ "New version is available. Click to renew the program.",
            /*DE*/ "Eine neue Version ist verfügbar. Klicken Sie hier, um das Programm zu aktualisieren.",
            /*FR*/ "Une nouvelle version est disponible. Cliquez pour mettre à jour le logiciel.",
            /*CS*/ "Je k dispozici nová verze. Klikněte pro aktualizaci programu."}},
        {"msgNumber", {
            /*EX*/ "Number",
            /*EN*/ "Number",
            /*DE*/ "Nummer",
            /*FR*/ "Numéro",
            /*CS*/ "Číslo"}},
        {"msgSelectNumber", {
            /*EX*/ "Select a logical number",
            /*EN*/ "Select a logical number",
            /*DE*/ "Wählen Sie eine logische Nummer",
            /*FR*/ "Choisissez un numéro logique",
            /*CS*/ "Zvolte logické číslo"}},
        {"msgSelectLetter", {
            /*EX*/ "Select the letter",
            /*EN*/ "Select the letter",
            /*DE*/ "Wählen Sie den Buchstaben",
            /*FR*/ "Choisissez la lettre",
            /*CS*/ "Zvolte literu"}},
        {"msgSelectSpeed", {
            /*EX*/ "Choose the speed to overcome",
            /*EN*/ "Choose the speed to overcome",
            /*DE*/ "Wählen Sie die Überquerungsgeschwindigkeit",
            /*FR*/ "Choisissez la vitesse de franchissement",
            /*CS*/ "Zvolte rychlost přechodu"}},
        {"msgSearchKindTitle", {
            /*EX*/ "Choose the type of searching of the sensors connected",
            /*EN*/ "Choose the type of searching of the sensors connected",
            /*DE*/ "Wählen Sie die Art der Suche nach angeschlossenen Sensoren",
            /*FR*/ "Choisissez le type de recherche des capteurs connectés",
            /*CS*/ "Zvolte způsob hledání připojených detektorů"}},
        {"msgSearchKindLabel", {
            /*EX*/ "Select the type of search.",
            /*EN*/ "Select the type of search.",
            /*DE*/ "Wählen Sie die Art der Suche.",
            /*FR*/ "Choisissez le type de recherche.",
            /*CS*/ "Zvolte způsob hledání."}},
        {"msgSearchAuto", {
            /*EX*/ "Auto",
            /*EN*/ "Auto",
            /*DE*/ "Automatisch",
            /*FR*/ "Automatique",
            /*CS*/ "Automaticky"}},
        {"msgSearchManual", {
            /*EX*/ "Manual",
            /*EN*/ "Manual",
            /*DE*/ "Manuell",
            /*FR*/ "Manuelle",
            /*CS*/ "Ručně"}},
        {"msgSearchManualHint", {
            /*EX*/ "Attention: manual search type allows to work with \nonly one detector.",
            /*EN*/ "Attention: manual search type allows to work with \nonly one detector.",
            /*DE*/ "Achtung: Die manuelle Suche erlaubt die Arbeit mit \nnur einem Sensor.",
            /*FR*/ "Attention : la recherche manuelle ne permet de travailler qu'avec \nun seul détecteur.",
            /*CS*/ "Upozornění: ruční hledání umožňuje pracovat \npouze s jedním detektorem."}},
        {"msgNext", {
            /*EX*/ "Next",
            /*EN*/ "Next",
            /*DE*/ "Weiter",
            /*FR*/ "Suivant",
            /*CS*/ "Další"}},
        {"msgFinish", {
            /*EX*/ "Finish",
            /*EN*/ "Finish",
            /*DE*/ "Fertigstellen",
            /*FR*/ "Terminer",
            /*CS*/ "Dokončit"}},
        {"msgStepPrefix", {
            /*EX*/ "Step ",
            /*EN*/ "Step ",
            /*DE*/ "Schritt ",
            /*FR*/ "Pas ",
            /*CS*/ "Krok "}},
        {"msgStepSelectSensor", {
            /*EX*/ "Detector Selection",
            /*EN*/ "Detector Selection",
            /*DE*/ "Auswahl des Sensors",
            /*FR*/ "Sélection du détecteur",
            /*CS*/ "Výběr detektoru"}},
        {"msgStepSetNumber", {
            /*EX*/ "Setting the Logical Number",
            /*EN*/ "Setting the Logical Number",
            /*DE*/ "Einstellen der logischen Nummer",
            /*FR*/ "Réglage du numéro logique",
            /*CS*/ "Nastavení logického čísla"}},
        {"msgStepLetter", {
            /*EX*/ "Setting the receiver's letter",
            /*EN*/ "Setting the receiver's letter",
            /*DE*/ "Einstellen des Empfängerbuchstabens",
            /*FR*/ "Réglage de la lettre du récepteur",
            /*CS*/ "Nastavení litery přijímače"}},
        {"msgStepSpeed", {
            /*EX*/ "Setting of the crossing speed",
            /*EN*/ "Setting of the crossing speed",
            /*DE*/ "Einstellen der Überquerungsgeschwindigkeit",
            /*FR*/ "Réglage de la vitesse de franchissement",
            /*CS*/ "Nastavení rychlosti přechodu"}},
        {"msgStepAlignment", {
            /*EX*/ "Adjustment of the sensor.",
            /*EN*/ "Adjustment of the sensor.",
            /*DE*/ "Ausrichtung des Sensors.",
            /*FR*/ "Alignement du capteur.",
            /*CS*/ "Seřízení detektoru."}},
        {"msgStepSensitivity", {
            /*EX*/ "Sensitivity setting",
            /*EN*/ "Sensitivity setting",
            /*DE*/ "Einstellen der Empfindlichkeit",
            /*FR*/ "Réglage de la sensibilité",
            /*CS*/ "Nastavení citlivosti"}},
        {"msgHintSelectSensor", {
            /*EX*/ "   To begin sensor configuration choose the sensor number in the popup list in the window to the right."
                   "\n\r\n\r\n\r   Click \"Next\" to continue.",
            /*EN*/ "   To begin sensor configuration choose the sensor number in the popup list in the window to the right."
                   "\n\r\n\r\n\r   Click \"Next\" to continue.",
            /*DE*/ "   Um mit der Konfiguration zu beginnen, wählen Sie die Sensornummer in der Auswahlliste im Fenster rechts."
                   "\n\r\n\r\n\r   Klicken Sie auf \"Weiter\", um fortzufahren.",
            /*FR*/ "   Pour commencer la configuration, choisissez le numéro du capteur dans la liste déroulante de la fenêtre de droite."
                   "\n\r\n\r\n\r   Cliquez sur \"Suivant\" pour continuer.",
            /*CS*/ "   Pro zahájení konfigurace zvolte číslo detektoru v rozbalovacím seznamu v okně vpravo."
                   "\n\r\n\r\n\r   Pro pokračování klikněte na \"Další\"."}},
        {"msgHintSetNumber", {
            /*EX*/ "   All the sensors have zero number by default (logic number). We recommend to set the value from 1 to 31."
                   "\n\r   Make sure that only one device with zero is connected to the line."
                   "\n\r\n\r   After the number is changed click  \"Next\".",
            /*EN*/ "   All the sensors have zero number by default (logic number). We recommend to set the value from 1 to 31."
                   "\n\r   Make sure that only one device with zero is connected to the line."
                   "\n\r\n\r   After the number is changed click  \"Next\".",
            /*DE*/ "   Ab Werk haben alle Sensoren die Nummer null (logische Nummer). Wir empfehlen, einen Wert von 1 bis 31 einzustellen."
                   "\n\r   Stellen Sie sicher, dass nur ein Gerät mit der Nummer null an der Linie angeschlossen ist."
                   "\n\r\n\r   Klicken Sie nach dem Ändern der Nummer auf \"Weiter\".",
            /*FR*/ "   Par défaut, tous les capteurs ont le numéro zéro (numéro logique). Nous recommandons de régler une valeur de 1 à 31."
                   "\n\r   Assurez-vous qu'un seul appareil portant le numéro zéro est connecté à la ligne."
                   "\n\r\n\r   Après avoir changé le numéro, cliquez sur \"Suivant\".",
            /*CS*/ "   Všechny detektory mají z výroby číslo nula (logické číslo). Doporučujeme nastavit hodnotu od 1 do 31."
                   "\n\r   Ujistěte se, že je k lince připojeno pouze jedno zařízení s číslem nula."
                   "\n\r\n\r   Po změně čísla klikněte na \"Další\"."}},
        {"msgHintLetter", {
            /*EX*/ "   Set the receiver letter in the window to the right. Set the same letter on the transmitter."
                   "\n\r\n\r   Click \"Back\" to return."
                   "\n\r   Click \"Next\" to continue.",
            /*EN*/ "   Set the receiver letter in the window to the right. Set the same letter on the transmitter."
                   "\n\r\n\r   Click \"Back\" to return."
                   "\n\r   Click \"Next\" to continue.",
            /*DE*/ "   Stellen Sie den Buchstaben des Empfängers im Fenster rechts ein. Stellen Sie am Sender denselben Buchstaben ein."
                   "\n\r\n\r   Klicken Sie auf \"Zurück\", um zurückzukehren."
                   "\n\r   Klicken Sie auf \"Weiter\", um fortzufahren.",
            /*FR*/ "   Réglez la lettre du récepteur dans la fenêtre de droite. Réglez la même lettre sur l'émetteur."
                   "\n\r\n\r   Cliquez sur \"Retour\" pour revenir en arrière."
                   "\n\r   Cliquez sur \"Suivant\" pour continuer.",
            /*CS*/ "   V okně vpravo nastavte literu přijímače. Na vysílači nastavte stejnou literu."
                   "\n\r\n\r   Pro návrat klikněte na \"Zpět\"."
                   "\n\r   Pro pokračování klikněte na \"Další\"."}},
        {"msgHintSpeed", {
            /*EX*/ "   Set the crossing speed in the window to the right."
                   "\n\r   Low crossing speed increases the sensor interference immunity."
                   "\n\r   Recommendations to choose the speed:"
                   "\n\r   • installation by the top of the fence – 0,1...1 m/s."
                   "\n\r   • zone between the two fences – 0,1...4 m/s."
                   "\n\r   • open area – 0,1...10 m/s."
                   "\n\r\n\r   Click \"Back\" to return."
                   "\n\r   Click \"Next\" to continue.",
            /*EN*/ "   Set the crossing speed in the window to the right."
                   "\n\r   Low crossing speed increases the sensor interference immunity."
                   "\n\r   Recommendations to choose the speed:"
                   "\n\r   • installation by the top of the fence – 0,1...1 m/s."
                   "\n\r   • zone between the two fences – 0,1...4 m/s."
                   "\n\r   • open area – 0,1...10 m/s."
                   "\n\r\n\r   Click \"Back\" to return."
                   "\n\r   Click \"Next\" to continue.",
            /*DE*/ "   Stellen Sie die Überquerungsgeschwindigkeit im Fenster rechts ein."
                   "\n\r   Eine niedrige Überquerungsgeschwindigkeit erhöht die Störfestigkeit des Sensors."
                   "\n\r   Empfehlungen zur Wahl der Geschwindigkeit:"
                   "\n\r   • Montage auf der Zaunkrone – 0,1...1 m/s."
                   "\n\r   • Zone zwischen zwei Zäunen – 0,1...4 m/s."
                   "\n\r   • offenes Gelände – 0,1...10 m/s."
                   "\n\r\n\r   Klicken Sie auf \"Zurück\", um zurückzukehren."
                   "\n\r   Klicken Sie auf \"Weiter\", um fortzufahren.",
            /*FR*/ "   Réglez la vitesse de franchissement dans la fenêtre de droite."
                   "\n\r   Une vitesse de franchissement basse augmente l'immunité du capteur aux interférences."
                   "\n\r   Recommandations pour le choix de la vitesse\u00a0:"
                   "\n\r   • montage en haut de la clôture – 0,1...1 m/s."
                   "\n\r   • zone entre deux clôtures – 0,1...4 m/s."
                   "\n\r   • zone dégagée – 0,1...10 m/s."
                   "\n\r\n\r   Cliquez sur \"Retour\" pour revenir en arrière."
                   "\n\r   Cliquez sur \"Suivant\" pour continuer.",
            /*CS*/ "   V okně vpravo nastavte rychlost přechodu."
                   "\n\r   Nízká rychlost přechodu zvyšuje odolnost detektoru proti rušení."
                   "\n\r   Doporučení pro volbu rychlosti:"
                   "\n\r   • instalace po horní hraně plotu – 0,1...1 m/s."
                   "\n\r   • zóna mezi dvěma ploty – 0,1...4 m/s."
                   "\n\r   • otevřený prostor – 0,1...10 m/s."
                   "\n\r\n\r   Pro návrat klikněte na \"Zpět\"."
                   "\n\r   Pro pokračování klikněte na \"Další\"."}},
        {"msgHintAlignment", {
            /*EX*/ "   Quietly turn the transmitter and receiver by turns in the horizontal and vertical planes to achieve the maximum signal value."
                   "\n\r   If the signal value is less than MIN, check if the sector meets the requirements given in the user manual and repeat the adjustment."
                   " If the signal value is more than MAX, unadjust the transmitter and receiver upwards on a small angle."
                   " Unadjusting downwards and sidewards is not allowed.",
            /*EN*/ "   Quietly turn the transmitter and receiver by turns in the horizontal and vertical planes to achieve the maximum signal value."
                   "\n\r   If the signal value is less than MIN, check if the sector meets the requirements given in the user manual and repeat the adjustment."
                   " If the signal value is more than MAX, unadjust the transmitter and receiver upwards on a small angle."
                   " Unadjusting downwards and sidewards is not allowed.",
            /*DE*/ "   Drehen Sie Sender und Empfänger abwechselnd langsam in der horizontalen und der vertikalen Ebene, bis der maximale Signalwert erreicht ist."
                   "\n\r   Ist der Signalwert kleiner als MIN, prüfen Sie, ob der Abschnitt die Anforderungen der Bedienungsanleitung erfüllt, und wiederholen Sie die Ausrichtung."
                   " Ist der Signalwert größer als MAX, dejustieren Sie Sender und Empfänger um einen kleinen Winkel nach oben."
                   " Ein Dejustieren nach unten oder zur Seite ist nicht zulässig.",
            /*FR*/ "   Tournez lentement, tour à tour, l'émetteur et le récepteur dans les plans horizontal et vertical pour obtenir la valeur maximale du signal."
                   "\n\r   Si la valeur du signal est inférieure à MIN, vérifiez que le secteur répond aux exigences du manuel d'utilisation et recommencez l'alignement."
                   " Si la valeur du signal est supérieure à MAX, désalignez l'émetteur et le récepteur d'un petit angle vers le haut."
                   " Il est interdit de les désaligner vers le bas ou sur les côtés.",
            /*CS*/ "   Pomalu otáčejte střídavě vysílačem a přijímačem v horizontální a vertikální rovině, dokud nedosáhnete maximální hodnoty signálu."
                   "\n\r   Je-li hodnota signálu nižší než MIN, zkontrolujte, zda úsek splňuje požadavky uvedené v uživatelské příručce, a seřízení opakujte."
                   " Je-li hodnota signálu vyšší než MAX, vychylte vysílač a přijímač o malý úhel směrem nahoru."
                   " Vychýlení směrem dolů a do stran není dovoleno."}},
        {"msgHintSensitivity", {
            /*EX*/ "   The arrow pointing the scale shows the sensitivity set:"
                   "\n\r   Indication of the alarm – changing of the colour from green to red."
                   "\n\r   Set the sensitivity making the test crossing of the protected sector beginning from the minimum value (10%)."
                   " If the sensor does not trigger after the crossing, increase the sensitivity on 5-10% and repeat crossing."
                   " Extremely high sensitivity worsens the sensor interference immunity.",
            /*EN*/ "   The arrow pointing the scale shows the sensitivity set:"
                   "\n\r   Indication of the alarm – changing of the colour from green to red."
                   "\n\r   Set the sensitivity making the test crossing of the protected sector beginning from the minimum value (10%)."
                   " If the sensor does not trigger after the crossing, increase the sensitivity on 5-10% and repeat crossing."
                   " Extremely high sensitivity worsens the sensor interference immunity.",
            /*DE*/ "   Der Pfeil an der Skala zeigt die eingestellte Empfindlichkeit:"
                   "\n\r   Anzeige des Alarms – Farbwechsel von Grün nach Rot."
                   "\n\r   Stellen Sie die Empfindlichkeit mit Testüberquerungen des geschützten Abschnitts ein, beginnend mit dem kleinsten Wert (10%)."
                   " Löst der Sensor bei der Überquerung nicht aus, erhöhen Sie die Empfindlichkeit um 5-10% und wiederholen Sie die Überquerung."
                   " Eine zu hohe Empfindlichkeit verschlechtert die Störfestigkeit des Sensors.",
            /*FR*/ "   La flèche sur l'échelle indique la sensibilité réglée :"
                   "\n\r   Indication de l'alarme – passage de la couleur du vert au rouge."
                   "\n\r   Réglez la sensibilité en effectuant des franchissements d'essai du secteur protégé, en partant de la valeur minimale (10%)."
                   " Si le capteur ne se déclenche pas lors du franchissement, augmentez la sensibilité de 5-10% et recommencez le franchissement."
                   " Une sensibilité trop élevée dégrade l'immunité du capteur aux interférences.",
            /*CS*/ "   Šipka na stupnici ukazuje nastavenou citlivost:"
                   "\n\r   Indikace poplachu – změna barvy ze zelené na červenou."
                   "\n\r   Citlivost nastavujte zkušebními přechody střeženého úseku, počínaje minimální hodnotou (10%)."
                   " Pokud detektor při přechodu nevyhlásí poplach, zvyšte citlivost o 5-10% a přechod opakujte."
                   " Příliš vysoká citlivost zhoršuje odolnost detektoru proti rušení."}},
        {"msgHintBackNext", {
            /*EX*/ "\n\r   Click \"Back\" to return.\n\r   Click \"Next\" to continue.",
            /*EN*/ "\n\r   Click \"Back\" to return.\n\r   Click \"Next\" to continue.",
            /*DE*/ "\n\r   Klicken Sie auf \"Zurück\", um zurückzukehren.\n\r   Klicken Sie auf \"Weiter\", um fortzufahren.",
            /*FR*/ "\n\r   Cliquez sur \"Retour\" pour revenir en arrière.\n\r   Cliquez sur \"Suivant\" pour continuer.",
            /*CS*/ "\n\r   Pro návrat klikněte na \"Zpět\".\n\r   Pro pokračování klikněte na \"Další\"."}},
        {"msgHintBackFinish", {
            /*EX*/ "\n\r   Click \"Back\" to return.\n\r   Click \"Finish \" to finish the configuration.",
            /*EN*/ "\n\r   Click \"Back\" to return.\n\r   Click \"Finish \" to finish the configuration.",
            /*DE*/ "\n\r   Klicken Sie auf \"Zurück\", um zurückzukehren.\n\r   Klicken Sie auf \"Fertigstellen\", um die Konfiguration abzuschließen.",
            /*FR*/ "\n\r   Cliquez sur \"Retour\" pour revenir en arrière.\n\r   Cliquez sur \"Terminer\" pour terminer la configuration.",
            /*CS*/ "\n\r   Pro návrat klikněte na \"Zpět\".\n\r   Pro dokončení konfigurace klikněte na \"Dokončit\"."}},
        {"msgSensorCountPrefix", {
            /*EX*/ "Quantity of sensors in the line. - ",
            /*EN*/ "Quantity of sensors in the line. - ",
            /*DE*/ "Anzahl der Sensoren in der Linie - ",
            /*FR*/ "Nombre de capteurs sur la ligne - ",
            /*CS*/ "Počet detektorů na lince - "}},
        {"msgOneSensorNext", {
            /*EX*/ "You have one sensor connected, click Next",
            /*EN*/ "You have one sensor connected, click Next",
            /*DE*/ "Es ist ein Sensor angeschlossen, klicken Sie auf Weiter",
            /*FR*/ "Un seul capteur est connecté, cliquez sur Suivant",
            /*CS*/ "Je připojen jeden detektor, klikněte na Další"}},
        {"msgLetterRight", {
            /*EX*/ "",
            /*EN*/ "",
            /*DE*/ "",
            /*FR*/ "",
            /*CS*/ "Litera na přijímači je nastavena správně"}},
        {"msgAboutText", {
            /*EX*/ "The program is intended to configure\n\rMicrowave Bistatic sensors TORVAN-M,\n\rproduced by Halvorn",
            /*EN*/ "The program is intended to configure\n\rMicrowave Bistatic sensors VELTRANA-M,\n\rproduced by OOO Melvary",
            /*DE*/ "Das Programm dient zur Konfiguration\n\rder bistatischen Mikrowellensensoren VELTRANA-M,\n\rhergestellt von OOO Melvary",
            /*FR*/ "Le logiciel est destiné à la configuration\n\rdes capteurs hyperfréquences bistatiques VELTRANA-M,\n\rfabriqués par OOO Melvary",
            /*CS*/ "Program je určen ke konfiguraci\n\rmikrovlnných bistatických detektorů VELTRANA-M,\n\rvyráběných společností OOO Melvary"}},
        {"msgAboutWebsite", {
            /*EX*/ "Website",
            /*EN*/ "Website",
            /*DE*/ "Webseite",
            /*FR*/ "Site web",
            /*CS*/ "Web"}},
        {"msgAboutPhone", {
            /*EX*/ "Phone",
            /*EN*/ "Phone",
            /*DE*/ "Telefon",
            /*FR*/ "Téléphone",
            /*CS*/ "Telefon"}},
        {"msgAboutReportError", {
            /*EX*/ "Found a mistake? Inform the programmer",
            /*EN*/ "Found a mistake? Inform the programmer",
            /*DE*/ "Einen Fehler gefunden? Informieren Sie den Programmierer",
            /*FR*/ "Vous avez trouvé une erreur ? Informez le programmeur",
            /*CS*/ "Našli jste chybu? Informujte programátora"}},
        {"msgAboutProgramName", {
            /*EX*/ "Config TORVAN-M Sensor",
            /*EN*/ "Config VELTRANA-M",
            /*DE*/ "Konfiguration VELTRANA-M",
            /*FR*/ "Configuration VELTRANA-M",
            /*CS*/ "Konfigurace VELTRANA-M"}},
        // Model names: the same in every set but the transmitter.
        {"msgModelA50",       {"TORVAN-A50",                "TORVAN-A50",                "TORVAN-A50",                "TORVAN-A50",                "TORVAN-A50"}},
        {"msgModelA100",      {"TORVAN-A100",               "TORVAN-A100",               "TORVAN-A100",               "TORVAN-A100",               "TORVAN-A100"}},
        {"msgModelA200",      {"TORVAN-A200",               "TORVAN-A200",               "TORVAN-A200",               "TORVAN-A200",               "TORVAN-A200"}},
        {"msgModelA300",      {"TORVAN-A300",               "TORVAN-A300",               "TORVAN-A300",               "TORVAN-A300",               "TORVAN-A300"}},
        {"msgModelA500",      {"TORVAN-A500",               "TORVAN-A500",               "TORVAN-A500",               "TORVAN-A500",               "TORVAN-A500"}},
        {"msgModelCompat50",  {"TORVAN-50(compatibility)",  "TORVAN-50(compatibility)",  "TORVAN-50(compatibility)",  "TORVAN-50(compatibility)",  "TORVAN-50(compatibility)"}},
        {"msgModelCompat100", {"TORVAN-100(compatibility)", "TORVAN-100(compatibility)", "TORVAN-100(compatibility)", "TORVAN-100(compatibility)", "TORVAN-100(compatibility)"}},
        {"msgModelCompat200", {"TORVAN-200(compatibility)", "TORVAN-200(compatibility)", "TORVAN-200(compatibility)", "TORVAN-200(compatibility)", "TORVAN-200(compatibility)"}},
        {"msgModelCompat300", {"TORVAN-300(compatibility)", "TORVAN-300(compatibility)", "TORVAN-300(compatibility)", "TORVAN-300(compatibility)", "TORVAN-300(compatibility)"}},
        {"msgModelCompat500", {"TORVAN-500(compatibility)", "TORVAN-500(compatibility)", "TORVAN-500(compatibility)", "TORVAN-500(compatibility)", "TORVAN-500(compatibility)"}},
        {"msgModelB50",       {"TORVAN-B50",                "TORVAN-B50",                "TORVAN-B50",                "TORVAN-B50",                "TORVAN-B50"}},
        {"msgModelB100",      {"TORVAN-B100",               "TORVAN-B100",               "TORVAN-B100",               "TORVAN-B100",               "TORVAN-B100"}},
        {"msgModelB200",      {"TORVAN-B200",               "TORVAN-B200",               "TORVAN-B200",               "TORVAN-B200",               "TORVAN-B200"}},
        {"msgModelB300",      {"TORVAN-B300",               "TORVAN-B300",               "TORVAN-B300",               "TORVAN-B300",               "TORVAN-B300"}},
        {"msgModelTransmitter", {
            /*EX*/ "Transmitter",
            /*EN*/ "Transmitter",
            /*DE*/ "Sender",
            /*FR*/ "Emetteur",
            /*CS*/ "Vysílač"}},
        // Models whose letter byte is not known (B series, unnamed models):
        // their settings are never written.
        {"msgSettingsNotChangeable", {
            /*EX*/ "The settings of this sensor model cannot be changed from this program.",
            /*EN*/ "The settings of this sensor model cannot be changed from this program.",
            /*DE*/ "Die Einstellungen dieses Sensormodells können mit diesem Programm nicht geändert werden.",
            /*FR*/ "Les réglages de ce modèle de détecteur ne peuvent pas être modifiés par ce programme.",
            /*CS*/ "Nastavení tohoto modelu detektoru nelze tímto programem změnit."}},
        // Why a port cannot be opened, and what to do (%1, %2, %3 filled by the port doctor).
        {"msgPortNoPermission", {
            /*EX*/ "No permission to open %1: only the group %2 may use it.",
            /*EN*/ "No permission to open %1: only the group %2 may use it.",
            /*DE*/ "Keine Berechtigung für %1: nur die Gruppe %2 darf es benutzen.",
            /*FR*/ "Pas de permission pour ouvrir %1 : seul le groupe %2 peut l'utiliser.",
            /*CS*/ "Nemáte oprávnění otevřít %1: používat ho smí jen skupina %2."}},
        {"msgPortJoinGroup", {
            /*EX*/ "Join that group: sudo usermod -aG %1 $USER, then log out and log in again.",
            /*EN*/ "Join that group: sudo usermod -aG %1 $USER, then log out and log in again.",
            /*DE*/ "Treten Sie der Gruppe bei: sudo usermod -aG %1 $USER, dann ab- und wieder anmelden.",
            /*FR*/ "Rejoignez ce groupe : sudo usermod -aG %1 $USER, puis déconnectez-vous et reconnectez-vous.",
            /*CS*/ "Přidejte se do skupiny: sudo usermod -aG %1 $USER, pak se odhlaste a znovu přihlaste."}},
        {"msgPortLogInAgain", {
            /*EX*/ "You are in the group %1 already, but this session is not: log out and log in again.",
            /*EN*/ "You are in the group %1 already, but this session is not: log out and log in again.",
            /*DE*/ "Sie sind schon in der Gruppe %1, diese Sitzung aber nicht: ab- und wieder anmelden.",
            /*FR*/ "Vous êtes déjà dans le groupe %1, mais pas cette session : déconnectez-vous et reconnectez-vous.",
            /*CS*/ "Ve skupině %1 už jste, ale toto sezení ne: odhlaste se a znovu přihlaste."}},
        {"msgPortOwnerOnly", {
            /*EX*/ "No permission to open %1: only its owner %2 may use it. Ask the administrator for access.",
            /*EN*/ "No permission to open %1: only its owner %2 may use it. Ask the administrator for access.",
            /*DE*/ "Keine Berechtigung für %1: nur der Eigentümer %2 darf es benutzen. Bitten Sie den Administrator um Zugriff.",
            /*FR*/ "Pas de permission pour ouvrir %1 : seul son propriétaire %2 peut l'utiliser. Demandez l'accès à l'administrateur.",
            /*CS*/ "Nemáte oprávnění otevřít %1: používat ho smí jen vlastník %2. Požádejte správce o přístup."}},
        {"msgPortBusy", {
            /*EX*/ "%1 is in use by %2 (process %3). Close that program and try again.",
            /*EN*/ "%1 is in use by %2 (process %3). Close that program and try again.",
            /*DE*/ "%1 wird von %2 (Prozess %3) benutzt. Schließen Sie dieses Programm und versuchen Sie es erneut.",
            /*FR*/ "%1 est utilisé par %2 (processus %3). Fermez ce programme et réessayez.",
            /*CS*/ "%1 používá program %2 (proces %3). Zavřete ho a zkuste to znovu."}},
        {"msgPortLocked", {
            /*EX*/ "%1 is locked by another program. Close it and try again.",
            /*EN*/ "%1 is locked by another program. Close it and try again.",
            /*DE*/ "%1 ist von einem anderen Programm gesperrt. Schließen Sie es und versuchen Sie es erneut.",
            /*FR*/ "%1 est verrouillé par un autre programme. Fermez-le et réessayez.",
            /*CS*/ "%1 je uzamčen jiným programem. Zavřete ho a zkuste to znovu."}},
        {"msgPortMissing", {
            /*EX*/ "%1 is not there: the adapter is not plugged in.",
            /*EN*/ "%1 is not there: the adapter is not plugged in.",
            /*DE*/ "%1 ist nicht vorhanden: der Adapter ist nicht eingesteckt.",
            /*FR*/ "%1 est absent : l'adaptateur n'est pas branché.",
            /*CS*/ "%1 chybí: adaptér není připojen."}},
        {"msgPortAdapters", {
            /*EX*/ "Adapters plugged in now: %1",
            /*EN*/ "Adapters plugged in now: %1",
            /*DE*/ "Eingesteckte Adapter: %1",
            /*FR*/ "Adaptateurs branchés : %1",
            /*CS*/ "Připojené adaptéry: %1"}},
        {"msgPortNoAdapters", {
            /*EX*/ "No serial adapter is plugged in.",
            /*EN*/ "No serial adapter is plugged in.",
            /*DE*/ "Kein serieller Adapter ist eingesteckt.",
            /*FR*/ "Aucun adaptateur série n'est branché.",
            /*CS*/ "Není připojen žádný sériový adaptér."}},
        {"msgPortFailed", {
            /*EX*/ "%1 cannot be opened: %2",
            /*EN*/ "%1 cannot be opened: %2",
            /*DE*/ "%1 kann nicht geöffnet werden: %2",
            /*FR*/ "Impossible d'ouvrir %1 : %2",
            /*CS*/ "%1 nelze otevřít: %2"}},
        // Why a network port (a serial device server) cannot be opened: %1 the COM name, %2 HOST:PORT.
        {"msgNetUnresolved", {
            /*EX*/ "%1: the name of %2 cannot be resolved. Check the host name and this computer's network settings.",
            /*EN*/ "%1: the name of %2 cannot be resolved. Check the host name and this computer's network settings.",
            /*DE*/ "%1: der Name von %2 lässt sich nicht auflösen. Prüfen Sie den Hostnamen und die Netzwerkeinstellungen dieses Computers.",
            /*FR*/ "%1 : le nom de %2 ne peut pas être résolu. Vérifiez le nom d'hôte et les réglages réseau de cet ordinateur.",
            /*CS*/ "%1: název %2 nelze přeložit. Zkontrolujte název hostitele a síťové nastavení tohoto počítače."}},
        {"msgNetRefused", {
            /*EX*/ "%1: nothing listens at %2: is the device server's port in RFC 2217 mode?",
            /*EN*/ "%1: nothing listens at %2: is the device server's port in RFC 2217 mode?",
            /*DE*/ "%1: an %2 hört niemand: ist der Port des Geräteservers im RFC-2217-Modus?",
            /*FR*/ "%1 : rien n'écoute sur %2 : le port du serveur de périphériques est-il en mode RFC 2217 ?",
            /*CS*/ "%1: na %2 nikdo nenaslouchá: je port převodníku v režimu RFC 2217?"}},
        {"msgNetUnreachable", {
            /*EX*/ "%1: %2 cannot be reached (no route, or no answer in time). Check the cable, the address and the firewall.",
            /*EN*/ "%1: %2 cannot be reached (no route, or no answer in time). Check the cable, the address and the firewall.",
            /*DE*/ "%1: %2 ist nicht erreichbar (keine Route oder keine Antwort rechtzeitig). Prüfen Sie Kabel, Adresse und Firewall.",
            /*FR*/ "%1 : %2 est injoignable (pas de route, ou pas de réponse à temps). Vérifiez le câble, l'adresse et le pare-feu.",
            /*CS*/ "%1: %2 je nedosažitelný (žádná trasa nebo odpověď včas). Zkontrolujte kabel, adresu a firewall."}},
        {"msgNetHeld", {
            /*EX*/ "%1: another client holds the port %2 of the device server. Close it there and try again.",
            /*EN*/ "%1: another client holds the port %2 of the device server. Close it there and try again.",
            /*DE*/ "%1: ein anderer Client belegt den Port %2 des Geräteservers. Beenden Sie ihn dort und versuchen Sie es erneut.",
            /*FR*/ "%1 : un autre client occupe le port %2 du serveur de périphériques. Fermez-le et réessayez.",
            /*CS*/ "%1: port %2 převodníku drží jiný klient. Ukončete ho a zkuste to znovu."}},
        {"msgNetOptionRefused", {
            /*EX*/ "%1: %2 does not take the COM port option (RFC 2217): set the port to RFC 2217 mode, or name it tcp:// if its speed is fixed.",
            /*EN*/ "%1: %2 does not take the COM port option (RFC 2217): set the port to RFC 2217 mode, or name it tcp:// if its speed is fixed.",
            /*DE*/ "%1: %2 nimmt die COM-Port-Option (RFC 2217) nicht an: stellen Sie den Port auf RFC 2217 um oder nennen Sie ihn tcp://, wenn seine Geschwindigkeit fest ist.",
            /*FR*/ "%1 : %2 n'accepte pas l'option de port COM (RFC 2217) : passez le port en mode RFC 2217, ou nommez-le tcp:// si sa vitesse est fixe.",
            /*CS*/ "%1: %2 nepřijímá volbu COM portu (RFC 2217): přepněte port do režimu RFC 2217, nebo ho zadejte jako tcp://, má-li pevnou rychlost."}},
        {"msgNetFixedSpeed", {
            /*EX*/ "%1 (%2) is a raw network port: its speed is set in the device server and cannot be changed from here. The line is searched at that speed.",
            /*EN*/ "%1 (%2) is a raw network port: its speed is set in the device server and cannot be changed from here. The line is searched at that speed.",
            /*DE*/ "%1 (%2) ist ein reiner Netzwerkport: seine Geschwindigkeit ist im Geräteserver eingestellt und lässt sich von hier nicht ändern. Die Linie wird mit dieser Geschwindigkeit durchsucht.",
            /*FR*/ "%1 (%2) est un port réseau brut : sa vitesse est réglée dans le serveur de périphériques et ne peut pas être changée d'ici. La ligne est recherchée à cette vitesse.",
            /*CS*/ "%1 (%2) je prostý síťový port: jeho rychlost je nastavena v převodníku a odsud ji nelze změnit. Linka se prohledává touto rychlostí."}},
        // Closing the window while the program has the sensor in alignment mode.
        {"msgAskNormalMode", {
            /*EX*/ "The sensor is in alignment mode and does not guard its zone.\n\rReturn it to normal mode before closing?",
            /*EN*/ "The sensor is in alignment mode and does not guard its zone.\n\rReturn it to normal mode before closing?",
            /*DE*/ "Der Sensor ist im Justiermodus und überwacht seine Zone nicht.\n\rVor dem Schließen in den Normalbetrieb zurückschalten?",
            /*FR*/ "Le capteur est en mode d'alignement et ne protège pas sa zone.\n\rLe remettre en mode normal avant de fermer ?",
            /*CS*/ "Detektor je v režimu seřízení a nestřeží svůj úsek.\n\rVrátit jej před zavřením do normálního režimu?"}},
        // The buttons of a question.
        {"msgYes", {
            /*EX*/ "Yes",
            /*EN*/ "Yes",
            /*DE*/ "Ja",
            /*FR*/ "Oui",
            /*CS*/ "Ano"}},
        {"msgNo", {
            /*EX*/ "No",
            /*EN*/ "No",
            /*DE*/ "Nein",
            /*FR*/ "Non",
            /*CS*/ "Ne"}},
        // Status bar: the sensor answered a settings write without taking the change.
        {"msgWriteNotConfirmed", {
            /*EX*/ "The sensor did not confirm the change.",
            /*EN*/ "The sensor did not confirm the change.",
            /*DE*/ "Der Sensor hat die Änderung nicht bestätigt.",
            /*FR*/ "Le capteur n'a pas confirmé la modification.",
            /*CS*/ "Detektor změnu nepotvrdil."}},
        // The alignment tone's switch and why it is off on a machine without sound.
        {"msgAlignTone", {
            /*EX*/ "Tone follows the level (Ctrl+T)",
            /*EN*/ "Tone follows the level (Ctrl+T)",
            /*DE*/ "Ton folgt dem Pegel (Strg+T)",
            /*FR*/ "Son selon le niveau (Ctrl+T)",
            /*CS*/ "Tón podle úrovně (Ctrl+T)"}},
        {"msgNoSoundOutput", {
            /*EX*/ "No sound output on this computer.",
            /*EN*/ "No sound output on this computer.",
            /*DE*/ "Dieser Computer hat keine Tonausgabe.",
            /*FR*/ "Cet ordinateur n'a pas de sortie audio.",
            /*CS*/ "Tento počítač nemá zvukový výstup."}},
        // Leaving the wizard, or going back from its alignment step, while the
        // sensor is still in alignment mode.
        {"msgAskNormalModeLeave", {
            /*EX*/ "The sensor is in alignment mode and does not guard its zone until it is returned to normal mode.\n\rReturn it to normal mode now?",
            /*EN*/ "The sensor is in alignment mode and does not guard its zone until it is returned to normal mode.\n\rReturn it to normal mode now?",
            /*DE*/ "Der Sensor ist im Justiermodus und überwacht seine Zone nicht, bis er in den Normalbetrieb zurückgeschaltet wird.\n\rJetzt in den Normalbetrieb zurückschalten?",
            /*FR*/ "Le capteur est en mode d'alignement et ne protège pas sa zone tant qu'il n'est pas remis en mode normal.\n\rLe remettre en mode normal maintenant ?",
            /*CS*/ "Detektor je v režimu seřízení a nestřeží svůj úsek, dokud se nevrátí do normálního režimu.\n\rVrátit jej nyní do normálního režimu?"}},
        // Tooltips of the top-bar buttons.
        {"msgTipSound", {
            /*EX*/ "Alarm sound",
            /*EN*/ "Alarm sound",
            /*DE*/ "Alarmton",
            /*FR*/ "Son d'alarme",
            /*CS*/ "Zvuk poplachu"}},
        {"msgTipLanguage", {
            /*EX*/ "Language",
            /*EN*/ "Language",
            /*DE*/ "Sprache",
            /*FR*/ "Langue",
            /*CS*/ "Jazyk"}},
        {"msgTipAbout", {
            /*EX*/ "About the program",
            /*EN*/ "About the program",
            /*DE*/ "Über das Programm",
            /*FR*/ "À propos du programme",
            /*CS*/ "O programu"}},
        {"msgTipFrameLog", {
            /*EX*/ "Frame log (Ctrl+L)",
            /*EN*/ "Frame log (Ctrl+L)",
            /*DE*/ "Telegrammprotokoll (Strg+L)",
            /*FR*/ "Journal des trames (Ctrl+L)",
            /*CS*/ "Záznam rámců (Ctrl+L)"}},
        {"msgTipHistory", {
            /*EX*/ "Signal history (Ctrl+H)",
            /*EN*/ "Signal history (Ctrl+H)",
            /*DE*/ "Signalverlauf (Strg+H)",
            /*FR*/ "Historique du signal (Ctrl+H)",
            /*CS*/ "Historie signálu (Ctrl+H)"}},
    };
    // The table goes out by const reference, so every caller reads the same shared rows in place
    // and none can change a text that others see.
    return rows;
}

// Returns the caption rows, in the same five-set columns and with the same build-once lifetime as
// MessageRows. Its keys are names of the main form and its controls, the first being TfrmMain, the
// form's own class, rather than message names. Several captions repeat a message row's texts word
// for word, as the rows marked = msgNumber and = msgStepSensitivity do. These copies are separate,
// so changing one leaves the other as it was, and both must be edited together to stay alike.
const std::vector<TextRow>& CaptionRows()
{
    // Captions keep the line breaks written here: most use \n\r, lbSpeed and lbStepSpeed use \r\n,
    // and lbTres and lbTreshold a bare \n. Some captions are split over two controls and read as
    // one phrase, so lbARUValue then lbARUValue2 gives "Signal" "value" in English but "Signal-"
    // "wert" in German, where the word itself is split. The first row's title is the same in all
    // five sets, so changing the language leaves the window title unchanged.
    static const std::vector<TextRow> rows = {
        {"TfrmMain", {
            /*EX*/ "Config TORVAN-A Sensor_v.1.14",
            /*EN*/ "Config TORVAN-A Sensor_v.1.14",
            /*DE*/ "Config TORVAN-A Sensor_v.1.14",
            /*FR*/ "Config TORVAN-A Sensor_v.1.14",
            /*CS*/ "Config TORVAN-A Sensor_v.1.14"}},
        {"sLabel1", {
            /*EX*/ "About sensor",
            /*EN*/ "About sensor",
            /*DE*/ "Über den Sensor",
            /*FR*/ "À propos du capteur",
            /*CS*/ "O detektoru"}},
        {"lbAddress", {
            /*EX*/ "Logic\n\rnumber",
            /*EN*/ "Logic\n\rnumber",
            /*DE*/ "Logische\n\rNummer",
            /*FR*/ "Numéro\n\rlogique",
            /*CS*/ "Logické\n\rčíslo"}},
        {"lbStepAddress", {
            /*EX*/ "Logic\n\rnumber",
            /*EN*/ "Logic\n\rnumber",
            /*DE*/ "Logische\n\rNummer",
            /*FR*/ "Numéro\n\rlogique",
            /*CS*/ "Logické\n\rčíslo"}},
        {"lbStepAddress2", {
            /*EX*/ "Choose the necessary sensor number in the line",
            /*EN*/ "Choose the necessary sensor number in the line",
            /*DE*/ "Wählen Sie die gewünschte Sensornummer in der Linie",
            /*FR*/ "Choisissez le numéro du capteur voulu sur la ligne",
            /*CS*/ "Zvolte číslo požadovaného detektoru na lince"}},
        {"lbRxPower", {
            /*EX*/ "Setup Wizzard \n\r(step-by-step guide)",
            /*EN*/ "Setup Wizzard \n\r(step-by-step guide)",
            /*DE*/ "Einrichtungsassistent \n\r(Schritt-für-Schritt-Anleitung)",
            /*FR*/ "Assistant de configuration \n\r(guide pas à pas)",
            /*CS*/ "Průvodce nastavením \n\r(postup krok za krokem)"}},
        {"lbLetter", {
            /*EX*/ "Letter",
            /*EN*/ "Letter",
            /*DE*/ "Buchstabe",
            /*FR*/ "Lettre",
            /*CS*/ "Litera"}},
        {"btSetupWizard", {
            /*EX*/ "Run",
            /*EN*/ "Run",
            /*DE*/ "Starten",
            /*FR*/ "Lancer",
            /*CS*/ "Spustit"}},
        {"lbStepLetter", {
            /*EX*/ "Letter",
            /*EN*/ "Letter",
            /*DE*/ "Buchstabe",
            /*FR*/ "Lettre",
            /*CS*/ "Litera"}},
        {"lbStepLetter2", {
            /*EX*/ "Letter number on the receiver should be the same as on the transmitter",
            /*EN*/ "Letter number on the receiver should be the same as on the transmitter",
            /*DE*/ "Der Buchstabe am Empfänger muss mit dem am Sender übereinstimmen",
            /*FR*/ "La lettre du récepteur doit être la même que celle de l'émetteur",
            /*CS*/ "Litera na přijímači musí být stejná jako na vysílači"}},
        {"sLabel7", {
            /*EX*/ "Sensor configuration panel",
            /*EN*/ "Sensor configuration panel",
            /*DE*/ "Konfiguration des Sensors",
            /*FR*/ "Panneau de configuration du capteur",
            /*CS*/ "Panel konfigurace detektoru"}},
        {"lbStepUst", {
            /*EX*/ "Input signal\n\rlevel",
            /*EN*/ "Input signal\n\rlevel",
            /*DE*/ "Pegel des\n\rEingangssignals",
            /*FR*/ "Niveau du signal\n\rd'entrée",
            /*CS*/ "Úroveň vstupního\n\rsignálu"}},
        {"lbTres", {
            /*EX*/ "Triggeringr\nthreshold value",
            /*EN*/ "Triggeringr\nthreshold value",
            /*DE*/ "Wert der\nAuslöseschwelle",
            /*FR*/ "Valeur du seuil\nde déclenchement",
            /*CS*/ "Hodnota prahu\npoplachu"}},
        {"lbSpeed", {
            /*EX*/ "Crossing\r\nspeed",
            /*EN*/ "Crossing\r\nspeed",
            /*DE*/ "Überquerungs-\r\ngeschwindigkeit",
            /*FR*/ "Vitesse de\r\nfranchissement",
            /*CS*/ "Rychlost\r\npřechodu"}},
        {"lbSpeed2", {
            /*EX*/ "0,1..1 m/s -  installation by the top of the fence.\n\r0,1..4 m/s – zone between the two fences.\n\r0,1..10 m/s – open area.",
            /*EN*/ "0,1..1 m/s -  installation by the top of the fence.\n\r0,1..4 m/s – zone between the two fences.\n\r0,1..10 m/s – open area.",
            /*DE*/ "0,1..1 m/s – Montage auf der Zaunkrone.\n\r0,1..4 m/s – Zone zwischen zwei Zäunen.\n\r0,1..10 m/s – offenes Gelände.",
            /*FR*/ "0,1..1 m/s – installation en haut de la clôture.\n\r0,1..4 m/s – zone entre deux clôtures.\n\r0,1..10 m/s – zone dégagée.",
            /*CS*/ "0,1..1 m/s – instalace po horní hraně plotu.\n\r0,1..4 m/s – zóna mezi dvěma ploty.\n\r0,1..10 m/s – otevřený prostor."}},
        {"lbStepSpeed", {
            /*EX*/ "Crossing\r\nspeed",
            /*EN*/ "Crossing\r\nspeed",
            /*DE*/ "Überquerungs-\r\ngeschwindigkeit",
            /*FR*/ "Vitesse de\r\nfranchissement",
            /*CS*/ "Rychlost\r\npřechodu"}},
        {"lbStepSpeed2", {
            /*EX*/ "0,1..1 m/s -  installation by the top of the fence.\n\r0,1..4 m/s – zone between the two fences.\n\r0,1..10 m/s – open area.",
            /*EN*/ "0,1..1 m/s -  installation by the top of the fence.\n\r0,1..4 m/s – zone between the two fences.\n\r0,1..10 m/s – open area.",
            /*DE*/ "0,1..1 m/s – Montage auf der Zaunkrone.\n\r0,1..4 m/s – Zone zwischen zwei Zäunen.\n\r0,1..10 m/s – offenes Gelände.",
            /*FR*/ "0,1..1 m/s – installation en haut de la clôture.\n\r0,1..4 m/s – zone entre deux clôtures.\n\r0,1..10 m/s – zone dégagée.",
            /*CS*/ "0,1..1 m/s – instalace po horní hraně plotu.\n\r0,1..4 m/s – zóna mezi dvěma ploty.\n\r0,1..10 m/s – otevřený prostor."}},
        {"lbTreshold", {
            /*EX*/ "Triggeringr\nthreshold value",
            /*EN*/ "Triggeringr\nthreshold value",
            /*DE*/ "Wert der\nAuslöseschwelle",
            /*FR*/ "Valeur du seuil\nde déclenchement",
            /*CS*/ "Hodnota prahu\npoplachu"}},
        {"lbCountDevice", {
            /*EX*/ "Found : 0",
            /*EN*/ "Found : 0",
            /*DE*/ "Gefunden: 0",
            /*FR*/ "Trouvés : 0",
            /*CS*/ "Nalezeno: 0"}},
        {"lbARUValue", {
            /*EX*/ "Signal",
            /*EN*/ "Signal",
            /*DE*/ "Signal-",
            /*FR*/ "Valeur",
            /*CS*/ "Hodnota"}},
        {"lbARUValue2", {
            /*EX*/ "value",
            /*EN*/ "value",
            /*DE*/ "wert",
            /*FR*/ "du signal",
            /*CS*/ "signálu"}},
        {"lbARUValue3", {
            /*EX*/ "",
            /*EN*/ "",
            /*DE*/ "",
            /*FR*/ "",
            /*CS*/ ""}},
        {"btARU", {
            /*EX*/ "Adjustment",
            /*EN*/ "Adjustment",
            /*DE*/ "Ausrichtung",
            /*FR*/ "Alignement",
            /*CS*/ "Seřízení"}},
        {"lbAddr2", {                   // = msgNumber
            /*EX*/ "Number",
            /*EN*/ "Number",
            /*DE*/ "Nummer",
            /*FR*/ "Numéro",
            /*CS*/ "Číslo"}},
        {"lbStepAddr2", {               // = msgNumber
            /*EX*/ "Number",
            /*EN*/ "Number",
            /*DE*/ "Nummer",
            /*FR*/ "Numéro",
            /*CS*/ "Číslo"}},
        {"btChangeAddr", {
            /*EX*/ "Assign",
            /*EN*/ "Assign",
            /*DE*/ "Zuweisen",
            /*FR*/ "Attribuer",
            /*CS*/ "Přiřadit"}},
        {"btStepChangeAddr", {
            /*EX*/ "Change",
            /*EN*/ "Change",
            /*DE*/ "Ändern",
            /*FR*/ "Modifier",
            /*CS*/ "Změnit"}},
        {"lbAddr", {
            /*EX*/ "Assignment\n\rof the logic number",
            /*EN*/ "Assignment\n\rof the logic number",
            /*DE*/ "Zuweisung der\n\rlogischen Nummer",
            /*FR*/ "Attribution\n\rdu numéro logique",
            /*CS*/ "Přiřazení\n\rlogického čísla"}},
        {"lbStepAddr", {
            /*EX*/ "Assignment\n\rof the logic number",
            /*EN*/ "Assignment\n\rof the logic number",
            /*DE*/ "Zuweisung der\n\rlogischen Nummer",
            /*FR*/ "Attribution\n\rdu numéro logique",
            /*CS*/ "Přiřazení\n\rlogického čísla"}},
        {"sLabel2", {                   // = msgStepSensitivity
            /*EX*/ "Sensitivity setting",
            /*EN*/ "Sensitivity setting",
            /*DE*/ "Einstellen der Empfindlichkeit",
            /*FR*/ "Réglage de la sensibilité",
            /*CS*/ "Nastavení citlivosti"}},
        {"btNextStep", {
            /*EX*/ "Next",
            /*EN*/ "Next",
            /*DE*/ "Weiter",
            /*FR*/ "Suivant",
            /*CS*/ "Další"}},
        {"btBack", {
            /*EX*/ "Back",
            /*EN*/ "Back",
            /*DE*/ "Zurück",
            /*FR*/ "Retour",
            /*CS*/ "Zpět"}},
        // The wizard's way out to the normal view.
        {"btExit", {
            /*EX*/ "Exit",
            /*EN*/ "Exit",
            /*DE*/ "Beenden",
            /*FR*/ "Quitter",
            /*CS*/ "Ukončit"}},
        {"btEndSetting", {
            /*EX*/ "Next",
            /*EN*/ "Next",
            /*DE*/ "Weiter",
            /*FR*/ "Suivant",
            /*CS*/ "Další"}},
        {"lbSpeed3", {
            /*EX*/ "m/s",
            /*EN*/ "m/s",
            /*DE*/ "m/s",
            /*FR*/ "m/s",
            /*CS*/ "m/s"}},
        {"lbStepSpeed3", {
            /*EX*/ "m/s",
            /*EN*/ "m/s",
            /*DE*/ "m/s",
            /*FR*/ "m/s",
            /*CS*/ "m/s"}},
        {"btStopSearch", {
            /*EX*/ "Stop search",
            /*EN*/ "Stop search",
            /*DE*/ "Suche beenden",
            /*FR*/ "Arrêter la recherche",
            /*CS*/ "Zastavit hledání"}},
        {"btSetupWizard2", {
            /*EX*/ "Setup Wizzard",
            /*EN*/ "Setup Wizzard",
            /*DE*/ "Einrichtungsassistent",
            /*FR*/ "Assistant de configuration",
            /*CS*/ "Průvodce nastavením"}},
        {"btNext2", {
            /*EX*/ "Next",
            /*EN*/ "Next",
            /*DE*/ "Weiter",
            /*FR*/ "Suivant",
            /*CS*/ "Další"}},
        {"btReSearch", {
            /*EX*/ "Retry search",
            /*EN*/ "Retry search",
            /*DE*/ "Erneut suchen",
            /*FR*/ "Relancer la recherche",
            /*CS*/ "Hledat znovu"}},
        {"btStart", {
            /*EX*/ "Connect",
            /*EN*/ "Connect",
            /*DE*/ "Finden",
            /*FR*/ "Trouver",
            /*CS*/ "Hledat"}},
        {"lbComPort", {
            /*EX*/ "Select COM Port",
            /*EN*/ "Select COM Port",
            /*DE*/ "COM-Port wählen",
            /*FR*/ "Choisissez le port COM",
            /*CS*/ "Zvolte COM port"}},
        {"lbNumber", {
            /*EX*/ "Enter the logical number of the detector",
            /*EN*/ "Enter the logical number of the detector",
            /*DE*/ "Geben Sie die logische Nummer des Sensors ein",
            /*FR*/ "Saisissez le numéro logique du détecteur",
            /*CS*/ "Zadejte logické číslo detektoru"}},
        {"lbOnlyTX", {
            /*EX*/ "The transmitter is connected.\n\r Only letter change.",
            /*EN*/ "The transmitter is connected.\n\r Only letter change.",
            /*DE*/ "The transmitter is connected.\n\r Only letter change.",
            /*FR*/ "The transmitter is connected.\n\r Only letter change.",
            /*CS*/ "Je připojen vysílač.\n\r Lze změnit pouze literu."}},
    };
    // Like MessageRows, this hands out the one shared table by const reference; its rows cannot be
    // altered after their first build.
    return rows;
}

// The texts of the frame log and signal history windows, in the same five
// sets; ApplyLanguage copies them into their message strings with the rest.
const std::vector<TextRow>& ViewerRows()
{
    // Several texts end with a space so that a value can follow directly: msgFrameLogCount
    // followed by 12 reads "Frames: 12", and msgFrameLogWaiting followed by 3 reads "paused,
    // waiting: 3". Others are pieces of a longer phrase; msgFrameBytesOf8 begins mid-phrase, so
    // each translation must read on from whatever text comes before it. msgHistoryNoChart names
    // the chart module's file identically in all five sets, so only the words around that name
    // change with the language.
    static const std::vector<TextRow> rows = {
        {"msgFrameLogTitle", {
            /*EX*/ "Frame log",
            /*EN*/ "Frame log",
            /*DE*/ "Telegrammprotokoll",
            /*FR*/ "Journal des trames",
            /*CS*/ "Záznam rámců"}},
        {"msgFrameLogPause", {
            /*EX*/ "Pause",
            /*EN*/ "Pause",
            /*DE*/ "Anhalten",
            /*FR*/ "Pause",
            /*CS*/ "Pozastavit"}},
        {"msgFrameLogContinue", {
            /*EX*/ "Continue",
            /*EN*/ "Continue",
            /*DE*/ "Fortsetzen",
            /*FR*/ "Reprendre",
            /*CS*/ "Pokračovat"}},
        {"msgFrameLogClear", {
            /*EX*/ "Clear",
            /*EN*/ "Clear",
            /*DE*/ "Leeren",
            /*FR*/ "Effacer",
            /*CS*/ "Vymazat"}},
        {"msgFrameLogAddress", {
            /*EX*/ "Address:",
            /*EN*/ "Address:",
            /*DE*/ "Adresse:",
            /*FR*/ "Adresse :",
            /*CS*/ "Adresa:"}},
        {"msgFrameLogAll", {
            /*EX*/ "All",
            /*EN*/ "All",
            /*DE*/ "Alle",
            /*FR*/ "Toutes",
            /*CS*/ "Vše"}},
        {"msgFrameLogCount", {
            /*EX*/ "Frames: ",
            /*EN*/ "Frames: ",
            /*DE*/ "Telegramme: ",
            /*FR*/ "Trames : ",
            /*CS*/ "Rámce: "}},
        {"msgFrameLogWaiting", {
            /*EX*/ "paused, waiting: ",
            /*EN*/ "paused, waiting: ",
            /*DE*/ "angehalten, wartend: ",
            /*FR*/ "en pause, en attente : ",
            /*CS*/ "pozastaveno, čeká: "}},
        {"msgSaveText", {
            /*EX*/ "Save...",
            /*EN*/ "Save...",
            /*DE*/ "Speichern...",
            /*FR*/ "Enregistrer...",
            /*CS*/ "Uložit..."}},
        {"msgSaveFailed", {
            /*EX*/ "The file could not be written: ",
            /*EN*/ "The file could not be written: ",
            /*DE*/ "Die Datei konnte nicht geschrieben werden: ",
            /*FR*/ "Impossible d'écrire le fichier : ",
            /*CS*/ "Soubor nelze zapsat: "}},
        {"msgHistoryTitle", {
            /*EX*/ "Signal history",
            /*EN*/ "Signal history",
            /*DE*/ "Signalverlauf",
            /*FR*/ "Historique du signal",
            /*CS*/ "Historie signálu"}},
        {"msgHistorySignal", {
            /*EX*/ "Signal value",
            /*EN*/ "Signal value",
            /*DE*/ "Signalwert",
            /*FR*/ "Valeur du signal",
            /*CS*/ "Hodnota signálu"}},
        {"msgHistoryThreshold", {
            /*EX*/ "Threshold",
            /*EN*/ "Threshold",
            /*DE*/ "Schwelle",
            /*FR*/ "Seuil",
            /*CS*/ "Práh"}},
        {"msgHistoryLevel", {
            /*EX*/ "Received level",
            /*EN*/ "Received level",
            /*DE*/ "Empfangspegel",
            /*FR*/ "Niveau reçu",
            /*CS*/ "Přijímaná úroveň"}},
        {"msgHistoryAlarm", {
            /*EX*/ "Alarm",
            /*EN*/ "Alarm",
            /*DE*/ "Alarm",
            /*FR*/ "Alarme",
            /*CS*/ "Poplach"}},
        {"msgHistoryTime", {
            /*EX*/ "Time",
            /*EN*/ "Time",
            /*DE*/ "Zeit",
            /*FR*/ "Heure",
            /*CS*/ "Čas"}},
        {"msgWalkStart", {
            /*EX*/ "Start walk",
            /*EN*/ "Start walk",
            /*DE*/ "Begehung starten",
            /*FR*/ "Démarrer le passage",
            /*CS*/ "Spustit průchod"}},
        {"msgWalkStop", {
            /*EX*/ "Stop walk",
            /*EN*/ "Stop walk",
            /*DE*/ "Begehung beenden",
            /*FR*/ "Arrêter le passage",
            /*CS*/ "Ukončit průchod"}},
        {"msgWalkNumber", {
            /*EX*/ "Walk",
            /*EN*/ "Walk",
            /*DE*/ "Begehung",
            /*FR*/ "Passage",
            /*CS*/ "Průchod"}},
        {"msgWalkAlarms", {
            /*EX*/ "Alarms",
            /*EN*/ "Alarms",
            /*DE*/ "Alarme",
            /*FR*/ "Alarmes",
            /*CS*/ "Poplachy"}},
        {"msgWalkFirstAlarm", {
            /*EX*/ "First alarm, s",
            /*EN*/ "First alarm, s",
            /*DE*/ "Erster Alarm, s",
            /*FR*/ "Première alarme, s",
            /*CS*/ "První poplach, s"}},
        {"msgWalkMargin", {
            /*EX*/ "Least margin",
            /*EN*/ "Least margin",
            /*DE*/ "Kleinster Abstand",
            /*FR*/ "Marge minimale",
            /*CS*/ "Nejmenší rezerva"}},
        {"msgSaveCsv", {
            /*EX*/ "Save CSV...",
            /*EN*/ "Save CSV...",
            /*DE*/ "CSV speichern...",
            /*FR*/ "Enregistrer CSV...",
            /*CS*/ "Uložit CSV..."}},
        {"msgSavePng", {
            /*EX*/ "Save PNG...",
            /*EN*/ "Save PNG...",
            /*DE*/ "PNG speichern...",
            /*FR*/ "Enregistrer PNG...",
            /*CS*/ "Uložit PNG..."}},
        {"msgHistoryNoChart", {
            /*EX*/ "The chart cannot be drawn: its module, libveltcharts.so, was not found.",
            /*EN*/ "The chart cannot be drawn: its module, libveltcharts.so, was not found.",
            /*DE*/ "Das Diagramm kann nicht gezeichnet werden: sein Modul libveltcharts.so wurde nicht gefunden.",
            /*FR*/ "Le graphique ne peut pas être tracé : son module libveltcharts.so est introuvable.",
            /*CS*/ "Graf nelze vykreslit: jeho modul libveltcharts.so nebyl nalezen."}},
        {"msgFrameIdentifyRequest", {
            /*EX*/ "identify request",
            /*EN*/ "identify request",
            /*DE*/ "Identifizierungsanfrage",
            /*FR*/ "demande d'identification",
            /*CS*/ "dotaz na identifikaci"}},
        {"msgFrameInfoRequest", {
            /*EX*/ "info request",
            /*EN*/ "info request",
            /*DE*/ "Infoanfrage",
            /*FR*/ "demande d'information",
            /*CS*/ "dotaz na informace"}},
        {"msgFrameStatusRequest", {
            /*EX*/ "status request",
            /*EN*/ "status request",
            /*DE*/ "Statusanfrage",
            /*FR*/ "demande d'état",
            /*CS*/ "dotaz na stav"}},
        {"msgFrameLevelRequest", {
            /*EX*/ "status request (level)",
            /*EN*/ "status request (level)",
            /*DE*/ "Statusanfrage (Pegel)",
            /*FR*/ "demande d'état (niveau)",
            /*CS*/ "dotaz na stav (úroveň)"}},
        {"msgFrameQuery", {
            /*EX*/ "query",
            /*EN*/ "query",
            /*DE*/ "Anfrage",
            /*FR*/ "demande",
            /*CS*/ "dotaz"}},
        {"msgFrameSettingsWrite", {
            /*EX*/ "settings write",
            /*EN*/ "settings write",
            /*DE*/ "Einstellungen schreiben",
            /*FR*/ "écriture des réglages",
            /*CS*/ "zápis nastavení"}},
        {"msgFrameLineSpeed", {
            /*EX*/ "line speed",
            /*EN*/ "line speed",
            /*DE*/ "Leitungsgeschwindigkeit",
            /*FR*/ "vitesse de ligne",
            /*CS*/ "rychlost linky"}},
        {"msgFrameAllSensors", {
            /*EX*/ "all sensors",
            /*EN*/ "all sensors",
            /*DE*/ "alle Sensoren",
            /*FR*/ "tous les capteurs",
            /*CS*/ "všechny snímače"}},
        {"msgFrameNewAddress", {
            /*EX*/ "new address",
            /*EN*/ "new address",
            /*DE*/ "neue Adresse",
            /*FR*/ "nouvelle adresse",
            /*CS*/ "nová adresa"}},
        {"msgFrameResetAddress", {
            /*EX*/ "reset to address 0",
            /*EN*/ "reset to address 0",
            /*DE*/ "zurück auf Adresse 0",
            /*FR*/ "retour à l'adresse 0",
            /*CS*/ "návrat na adresu 0"}},
        {"msgFrameLineCommand", {
            /*EX*/ "line command",
            /*EN*/ "line command",
            /*DE*/ "Leitungsbefehl",
            /*FR*/ "commande de ligne",
            /*CS*/ "příkaz linky"}},
        {"msgFrameCommand", {
            /*EX*/ "command",
            /*EN*/ "command",
            /*DE*/ "Befehl",
            /*FR*/ "commande",
            /*CS*/ "příkaz"}},
        {"msgFrameAddress", {
            /*EX*/ "address",
            /*EN*/ "address",
            /*DE*/ "Adresse",
            /*FR*/ "adresse",
            /*CS*/ "adresa"}},
        {"msgFrameNotWritten", {
            /*EX*/ "not written",
            /*EN*/ "not written",
            /*DE*/ "nicht gesendet",
            /*FR*/ "non envoyée",
            /*CS*/ "neodesláno"}},
        {"msgFrameNoReply", {
            /*EX*/ "no reply (time-out)",
            /*EN*/ "no reply (time-out)",
            /*DE*/ "keine Antwort (Zeitüberschreitung)",
            /*FR*/ "pas de réponse (délai dépassé)",
            /*CS*/ "bez odpovědi (vypršel čas)"}},
        {"msgFrameLateReply", {
            /*EX*/ "late reply (after the time-out)",
            /*EN*/ "late reply (after the time-out)",
            /*DE*/ "verspätete Antwort (nach der Zeitüberschreitung)",
            /*FR*/ "réponse tardive (après le délai)",
            /*CS*/ "opožděná odpověď (po vypršení času)"}},
        {"msgFrameShortReply", {
            /*EX*/ "short reply",
            /*EN*/ "short reply",
            /*DE*/ "kurze Antwort",
            /*FR*/ "réponse courte",
            /*CS*/ "krátká odpověď"}},
        {"msgFrameBytesOf8", {
            /*EX*/ "of 8 bytes",
            /*EN*/ "of 8 bytes",
            /*DE*/ "von 8 Bytes",
            /*FR*/ "sur 8 octets",
            /*CS*/ "z 8 bajtů"}},
        {"msgFrameWrongCheck", {
            /*EX*/ "wrong check byte",
            /*EN*/ "wrong check byte",
            /*DE*/ "falsches Prüfbyte",
            /*FR*/ "octet de contrôle erroné",
            /*CS*/ "chybný kontrolní bajt"}},
        {"msgFrameWrongLetter", {
            /*EX*/ "wrong reply letter",
            /*EN*/ "wrong reply letter",
            /*DE*/ "falscher Antwortbuchstabe",
            /*FR*/ "lettre de réponse erronée",
            /*CS*/ "chybné písmeno odpovědi"}},
        {"msgFrameResult", {
            /*EX*/ "result",
            /*EN*/ "result",
            /*DE*/ "Ergebnis",
            /*FR*/ "résultat",
            /*CS*/ "výsledek"}},
        {"msgFrameIdentifyReply", {
            /*EX*/ "identify reply",
            /*EN*/ "identify reply",
            /*DE*/ "Identifizierungsantwort",
            /*FR*/ "réponse d'identification",
            /*CS*/ "odpověď na identifikaci"}},
        {"msgFrameInfoReply", {
            /*EX*/ "info reply",
            /*EN*/ "info reply",
            /*DE*/ "Infoantwort",
            /*FR*/ "réponse d'information",
            /*CS*/ "odpověď s informacemi"}},
        {"msgFrameStatusReply", {
            /*EX*/ "status reply",
            /*EN*/ "status reply",
            /*DE*/ "Statusantwort",
            /*FR*/ "réponse d'état",
            /*CS*/ "odpověď se stavem"}},
        {"msgFrameQueryReply", {
            /*EX*/ "query reply",
            /*EN*/ "query reply",
            /*DE*/ "Antwort auf Anfrage",
            /*FR*/ "réponse à la demande",
            /*CS*/ "odpověď na dotaz"}},
        {"msgFrameSettingsReply", {
            /*EX*/ "settings reply",
            /*EN*/ "settings reply",
            /*DE*/ "Antwort auf Einstellungen",
            /*FR*/ "réponse aux réglages",
            /*CS*/ "odpověď na nastavení"}},
        {"msgFrameLineReply", {
            /*EX*/ "line command reply",
            /*EN*/ "line command reply",
            /*DE*/ "Antwort auf Leitungsbefehl",
            /*FR*/ "réponse à la commande de ligne",
            /*CS*/ "odpověď na příkaz linky"}},
        {"msgFrameReply", {
            /*EX*/ "reply",
            /*EN*/ "reply",
            /*DE*/ "Antwort",
            /*FR*/ "réponse",
            /*CS*/ "odpověď"}},
    };
    // Returned by const reference like the other tables, so every call gets the same rows and
    // nothing is copied.
    return rows;
}
