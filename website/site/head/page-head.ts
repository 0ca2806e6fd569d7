// What a page tells the shared page head about itself, through the `head` entry of its page data.

export interface FaqPair {
    q: string;
    a: string;
}

export interface PageHeadData {
    /** Document title before " | Tramvale"; the catalogue's title of the route when absent. */
    title?: string;
    description?: string;
    /** Share image key: site + "/og/" + og + ".jpg"; the logo image when absent. */
    og?: string;
    /** FAQ pairs published as a FAQPage graph after the site's own graph. */
    faq?: readonly FaqPair[];
    /** "all": the 13 interface languages have the page; "site": only en, ca and es have their own text. */
    languages?: 'all' | 'site';
    /** False on pages kept out of search engines (no canonical, no alternates, noindex). */
    index?: boolean;
}
