// The texts of the line overview window in the five text sets.
#include "ui/TextTable.h"

const std::vector<TextRow>& OverviewRows()
{
    static const std::vector<TextRow> rows = {
        {"msgOverviewTitle", {
            /*EX*/ "Line overview",
            /*EN*/ "Line overview",
            /*DE*/ "Linienübersicht",
            /*FR*/ "Vue d'ensemble de la ligne",
            /*CS*/ "Přehled linky"}},
        {"msgOverviewHint", {
            /*EX*/ "Every sensor of the line, polled in turn. Double-click a sensor to show it in the main window.",
            /*EN*/ "Every sensor of the line, polled in turn. Double-click a sensor to show it in the main window.",
            /*DE*/ "Alle Sensoren der Linie, der Reihe nach abgefragt. Doppelklick zeigt einen Sensor im Hauptfenster.",
            /*FR*/ "Tous les capteurs de la ligne, interrogés à tour de rôle. Double-cliquez sur un capteur pour l'afficher dans la fenêtre principale.",
            /*CS*/ "Všechny senzory linky, dotazované postupně. Dvojklikem zobrazíte senzor v hlavním okně."}},
        {"msgOverviewLetter", {
            /*EX*/ "Letter ",
            /*EN*/ "Letter ",
            /*DE*/ "Buchstabe ",
            /*FR*/ "Lettre ",
            /*CS*/ "Litera "}},
        {"msgOverviewAlignment", {
            /*EX*/ "Alignment",
            /*EN*/ "Alignment",
            /*DE*/ "Ausrichtung",
            /*FR*/ "Alignement",
            /*CS*/ "Seřízení"}},
        {"msgOverviewNoAnswer", {
            /*EX*/ "No answer",
            /*EN*/ "No answer",
            /*DE*/ "Keine Antwort",
            /*FR*/ "Pas de réponse",
            /*CS*/ "Bez odezvy"}},
        {"msgOverviewLastHeard", {
            /*EX*/ "last heard ",
            /*EN*/ "last heard ",
            /*DE*/ "zuletzt gehört ",
            /*FR*/ "dernière réponse ",
            /*CS*/ "naposledy slyšen "}},
        {"msgOverviewNeverHeard", {
            /*EX*/ "not heard yet",
            /*EN*/ "not heard yet",
            /*DE*/ "noch nicht gehört",
            /*FR*/ "pas encore entendu",
            /*CS*/ "dosud neslyšen"}},
        {"msgOverviewLevelNone", {
            /*EX*/ "No signal",
            /*EN*/ "No signal",
            /*DE*/ "Kein Signal",
            /*FR*/ "Pas de signal",
            /*CS*/ "Bez signálu"}},
        {"msgOverviewLevelLow", {
            /*EX*/ "Level below MIN",
            /*EN*/ "Level below MIN",
            /*DE*/ "Pegel unter MIN",
            /*FR*/ "Niveau sous MIN",
            /*CS*/ "Úroveň pod MIN"}},
        {"msgOverviewLevelGood", {
            /*EX*/ "Level in range",
            /*EN*/ "Level in range",
            /*DE*/ "Pegel im Bereich",
            /*FR*/ "Niveau correct",
            /*CS*/ "Úroveň v rozsahu"}},
        {"msgOverviewLevelHigh", {
            /*EX*/ "Level above MAX",
            /*EN*/ "Level above MAX",
            /*DE*/ "Pegel über MAX",
            /*FR*/ "Niveau au-dessus de MAX",
            /*CS*/ "Úroveň nad MAX"}},
        {"msgOverviewSupplyOk", {
            /*EX*/ "Supply OK",
            /*EN*/ "Supply OK",
            /*DE*/ "Versorgung OK",
            /*FR*/ "Alimentation OK",
            /*CS*/ "Napájení OK"}},
        {"msgOverviewSupplyBad", {
            /*EX*/ "Supply dangerous",
            /*EN*/ "Supply dangerous",
            /*DE*/ "Versorgung kritisch",
            /*FR*/ "Alimentation dangereuse",
            /*CS*/ "Napájení nebezpečné"}},
        {"msgOverviewAlarms", {
            /*EX*/ "Alarms: ",
            /*EN*/ "Alarms: ",
            /*DE*/ "Alarme: ",
            /*FR*/ "Alarmes : ",
            /*CS*/ "Poplachy: "}},
    };
    return rows;
}
