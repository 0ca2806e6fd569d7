import type { LegalDocuments } from './legal-documents';
import { storageRows } from './stored-data';

export const legalDocumentsCa: LegalDocuments = ({ product, contactEmail, siteUrl }) => {
    const contact = contactEmail ? ` a ${contactEmail}` : '';
    return {
        'legal-notice': {
            title: 'Avís legal',
            description: `Qui gestiona ${product} i les condicions d'ús del servei i del seu contingut.`,
            intro: `Aquest avís s'aplica a ${product}: el lloc web, l'editor que funciona al navegador i el programa per a Windows. Si els fas servir, acceptes les condicions següents.`,
            sections: [
                {
                    h: 'Titular',
                    list: [
                        `Servei: ${product}, un editor GPX i planificador de rutes`,
                        ...(siteUrl ? [`Lloc web: ${siteUrl}`] : []),
                        ...(contactEmail ? [`Contacte: ${contactEmail}`] : []),
                    ],
                },
                {
                    h: 'Ús del servei',
                    p: [
                        `${product} s'ofereix de manera gratuïta, tal com és, sense cap garantia que estigui sempre disponible o lliure d'errors. El pots fer servir per a finalitats personals i professionals.`,
                        'Ets responsable dels fitxers que obres, crees i comparteixes, i de tenir dret a fer-los servir. No facis servir el servei per incomplir la llei ni per sobrecarregar els serveis externs dels quals depèn.',
                    ],
                },
                {
                    h: 'Informació orientativa i seguretat',
                    p: [
                        "Les rutes, distàncies, temps, elevacions, pendents, previsions meteorològiques, butlletins d'allaus i les propostes de l'assistent d'IA són estimacions calculades a partir de dades externes i poden ser errònies o estar desfasades.",
                        "Són una ajuda per planificar, mai un substitut del teu propi criteri, de la informació oficial, dels mapes i dels senyals sobre el terreny. Comprova les condicions abans de sortir i torna enrere si tens dubtes; les activitats a l'aire lliure comporten riscos que assumeixes tu.",
                    ],
                },
                {
                    h: 'Propietat intel·lectual',
                    p: [
                        `El nom, el logotip, els textos i el disseny de ${product} pertanyen al seu titular. El programa està fet amb biblioteques de codi obert, cadascuna amb la seva llicència.`,
                        "Les dades dels mapes provenen dels col·laboradors d'OpenStreetMap i d'altres proveïdors de mapes, amb les seves llicències i l'atribució que es mostra al mapa. Els teus fitxers continuen sent teus.",
                    ],
                },
                {
                    h: 'Enllaços',
                    p: [
                        'El servei enllaça a llocs i serveis externs (proveïdors de mapes, serveis de dispositius, pàgines per compartir, la pàgina de donacions). El seu contingut i les seves condicions són responsabilitat seva.',
                    ],
                },
                {
                    h: 'Llei aplicable',
                    p: [
                        `Aquestes condicions es regeixen per la llei aplicable al titular del servei. Abans de qualsevol conflicte, escriu-nos${contact} i mirarem de resoldre-ho junts.`,
                    ],
                },
            ],
        },
        privacy: {
            title: 'Política de privadesa',
            description: `Quines dades guarda ${product}, on, per a què i durant quant de temps, i els teus drets sobre elles.`,
            intro: `${product} està fet perquè el puguis fer servir sense donar-nos cap dada personal: els teus fitxers es queden al teu dispositiu. Aquesta política explica els pocs casos en què les dades en surten.`,
            sections: [
                {
                    h: 'Responsable',
                    p: [
                        `El titular de ${product} (vegeu l'avís legal) és el responsable de les dades que es descriuen aquí.${contactEmail ? ` Contacte: ${contactEmail}.` : ''}`,
                    ],
                },
                {
                    h: 'Sense compte: els teus fitxers es queden al teu dispositiu',
                    p: [
                        "Els fitxers GPX que obres o crees, cada canvi que hi fas i l'historial de desfer, la teva configuració i els mapes sense connexió que descarregues es guarden a l'emmagatzematge del navegador o del programa per a Windows, al teu propi dispositiu. No se'ns envien.",
                        'Els elimines tancant els fitxers, esborrant els mapes sense connexió o esborrant les dades del lloc al navegador.',
                    ],
                },
                {
                    h: 'Compte d’usuari (opcional)',
                    p: [
                        "On Tramvale funciona amb el seu servei en línia, inicies la sessió amb un compte abans que s'obri l'editor, i el mateix compte guarda els projectes de viatge al núvol que comparteixes amb altres persones; una còpia del programa feta sense el servei no té comptes. Amb un compte guardem la teva adreça de correu, el mètode d'inici de sessió que fas servir (contrasenya, enllaç per correu o Google), el teu idioma preferit i els projectes que crees o als quals t'uneixes: les seves rutes, membres, invitacions i dades de planificació del viatge.",
                        'Les persones que convides a un projecte en veuen el contingut i les adreces de correu dels membres.',
                    ],
                },
                {
                    h: "Estadístiques d'ús anònimes",
                    p: [
                        "Per saber quines funcions es fan servir comptem esdeveniments com ara veure una pàgina, obrir un fitxer o fer servir una eina. Cada esdeveniment porta l'adreça de la pàgina, l'idioma de la interfície, el tipus de dispositiu, la zona horària, el lloc d'origen, si tens la sessió iniciada (sí o no, no qui ets), un número de visitant aleatori i un número de visita aleatori.",
                        'Els esdeveniments mai no contenen el contingut dels teus fitxers, el teu nom ni el teu correu. No es compta res quan el navegador envia el senyal Do Not Track o Global Privacy Control.',
                    ],
                },
                {
                    h: 'Ubicació (app per a Android)',
                    p: [
                        `L'edició per a mòbil de ${product} fa servir la teva ubicació només mentre navegues o graves un track, per mostrar on ets de la ruta. Les posicions es queden al mòbil, i la gravació en curs s'hi guarda fins que acaba. A l'editor, el botó de localització del mapa demana la teva posició només quan el prems, per mostrar-la al mapa; no se'ns envia.`,
                    ],
                },
                {
                    h: 'Serveis externs que reben dades quan fas servir una funció',
                    p: [
                        "Cadascun d'aquests serveis tracta el que rep, inclosa la teva adreça IP, segons la seva pròpia política de privadesa.",
                    ],
                    list: [
                        'Tessel·les de mapa, de terreny i de pendents: la zona del mapa que mires.',
                        'Motor de rutes: els punts de la ruta que dibuixes.',
                        'Cerca de llocs: el text que cerques.',
                        "Punts d'interès i imatges a peu de carrer: la zona del mapa que mires.",
                        "Previsió meteorològica i butlletins d'allaus: llocs al llarg de la ruta seleccionada, o la seva regió.",
                        "Avisos meteorològics oficials i assistent d'IA: a través del nostre servidor, la zona de la ruta o les paraules que escrius a l'assistent.",
                        'Serveis de dispositius, pàgines per compartir i la pàgina de donacions: només quan les obres, al navegador, amb les seves pròpies polítiques.',
                    ],
                },
                {
                    h: 'Transferències internacionals',
                    p: [
                        'Alguns dels serveis externs esmentats i els proveïdors del nostre servidor poden tractar dades fora del teu país. Quan passa, estan subjectes a les seves pròpies polítiques de privadesa i a les garanties que exigeix la llei.',
                    ],
                },
                {
                    h: 'Durant quant de temps',
                    list: [
                        'Dades al teu dispositiu: fins que les elimines.',
                        'Dades del compte: mentre existeixi el compte, o fins que ens demanis que les esborrem.',
                        "Estadístiques d'ús: només mentre siguin útils per entendre com es fa servir el programa.",
                    ],
                },
                {
                    h: 'Els teus drets',
                    p: [
                        `Pots demanar veure, corregir, exportar o esborrar les dades del teu compte, i oposar-te al seu ús, escrivint-nos${contact}. També pots presentar una reclamació a l'autoritat de protecció de dades.`,
                    ],
                },
                {
                    h: 'Infants',
                    p: [
                        "El servei no està adreçat a infants i no demana l'edat de ningú. Una còpia del programa feta sense el servei en línia funciona sense compte, de manera que ningú no ens ha de donar dades personals per fer-la servir; amb el servei, el compte només necessita una adreça de correu.",
                    ],
                },
                {
                    h: 'Canvis',
                    p: ['Quan aquesta política canviï, la data de dalt canviarà amb ella.'],
                },
            ],
        },
        cookies: {
            title: 'Galetes i emmagatzematge local',
            description: `Les dades que ${product} guarda al navegador o al programa per a Windows, per a què i durant quant de temps.`,
            intro: `${product} no fa servir galetes de publicitat ni de seguiment. Guarda unes quantes entrades a l'emmagatzematge del navegador (o del programa per a Windows) perquè funcioni i perquè les visites es puguin comptar de manera anònima. Són les següents.`,
            sections: [
                {
                    h: 'Estrictament necessàries',
                    p: [
                        'Sense aquestes entrades el programa no pot guardar els teus fitxers, la configuració ni la sessió.',
                    ],
                    table: [['Què', 'Per a què', 'Durant quant de temps'], ...storageRows('necessary', 'ca')],
                },
                {
                    h: "Estadístiques d'ús",
                    p: [
                        "Números aleatoris que ens permeten comptar visites sense saber qui ets. No s'escriuen quan el navegador envia el senyal Do Not Track o Global Privacy Control.",
                    ],
                    table: [['Què', 'Per a què', 'Durant quant de temps'], ...storageRows('statistics', 'ca')],
                },
                {
                    h: 'Serveis externs',
                    p: [
                        'El mapa i els altres serveis externs reben consultes des del teu dispositiu (vegeu la política de privadesa), però el programa no posa cap galeta seva a les seves pàgines. Les pàgines externes que obres (serveis de dispositius, pàgines per compartir, la pàgina de donacions) segueixen les seves pròpies polítiques de galetes.',
                    ],
                },
                {
                    h: 'Com esborrar-ho',
                    list: [
                        'Tanca els fitxers que ja no necessitis i esborra els mapes sense connexió al seu tauler.',
                        'Tanca la sessió per eliminar-la, juntament amb les còpies sense connexió dels teus projectes.',
                        "Esborra les dades d'aquest lloc a la configuració del navegador per eliminar-ho tot alhora.",
                    ],
                },
            ],
        },
    };
};
