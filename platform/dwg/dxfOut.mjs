// Writes a drawing read by LibreDWG (its database form) as DXF for the drawing kit: header values, line
// types, layers, text styles, the active view, blocks and entities. Texts are ASCII with \U+XXXX escapes,
// so the file reads the same under any code page; value lines stay within the 1000 bytes the kit's DXF
// reader takes. Entities of kinds the kit has no use for are counted in `skipped`, never dropped silently.

// Line weights are stored as an index; 29, 30 and 31 are "by layer", "by block" and "default".
const WEIGHTS = [0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211];
const SPECIAL_WEIGHTS = { 29: -1, 30: -2, 31: -3 };
const MAX_VALUE = 1000;
const DEG = 180 / Math.PI;
const DWG_LWPOLYLINE_CLOSED = 512;  // DWG keeps "closed" in bit 512, DXF in bit 1

function weight(index) {
  if (index === undefined || index === null) return -1;
  return SPECIAL_WEIGHTS[index] ?? WEIGHTS[index] ?? -3;
}

function escape(text) {
  return String(text ?? '')
    .replace(/[\r\n]+/g, ' ')
    .replace(/[^\x20-\x7e]/g, (c) => `\\U+${c.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0')}`);
}

const PLAIN = /^[\x20-\x7e]*$/;

// Pieces of a text whose escaped form stays within MAX_VALUE bytes each.
function pieces(text) {
  if (typeof text === 'string' && text.length <= MAX_VALUE && PLAIN.test(text))
    return [text];  // most texts: nothing to escape or cut
  const out = [];
  let piece = '';
  for (const c of String(text ?? '')) {
    const next = piece + escape(c);
    if (next.length > MAX_VALUE) {
      out.push(piece);
      piece = escape(c);
    } else {
      piece = next;
    }
  }
  out.push(piece);
  return out;
}

function number(v) {
  const n = Number(v ?? 0);
  return Number.isFinite(n) ? String(n) : '0';
}

const CODES = [];  // group codes as written, right-aligned in three places

class Out {
  constructor() { this.lines = []; }
  pair(code, value) { this.lines.push(CODES[code] ??= String(code).padStart(3, ' '), String(value)); }
  num(code, value) { this.pair(code, number(value)); }
  text(code, value) { this.pair(code, pieces(value)[0]); }
  point(code, p, withZ = true) {
    this.num(code, p?.x);
    this.num(code + 10, p?.y);
    if (withZ) this.num(code + 20, p?.z);
  }
  toString() { return this.lines.join('\r\n') + '\r\n'; }
}

function common(o, e, type) {
  o.pair(0, type);
  if (e.handle) o.pair(5, e.handle);
  if (e.isInPaperSpace) o.pair(67, 1);
  o.text(8, e.layer || '0');
  if (e.lineType) o.text(6, e.lineType);
  if (e.colorIndex !== undefined && e.colorIndex !== 256) o.pair(62, e.colorIndex);
  if (Number.isInteger(e.color)) o.pair(420, e.color & 0xffffff);  // a true colour, beside its nearest index
  o.pair(370, weight(e.lineweight));
  if (e.isVisible === false) o.pair(60, 1);
  o.pair(100, 'AcDbEntity');
}

function textBase(o, t, verticalCode, secondClass) {
  o.point(10, t.startPoint);
  o.num(40, t.textHeight);
  o.text(1, t.text);
  o.num(50, (t.rotation ?? 0) * DEG);
  o.num(41, t.xScale ?? 1);
  o.num(51, (t.obliqueAngle ?? 0) * DEG);
  o.text(7, t.styleName || 'Standard');
  if (t.generationFlag) o.pair(71, t.generationFlag);
  if (t.halign) o.pair(72, t.halign);
  if (t.halign || t.valign) o.point(11, t.endPoint);
  o.pair(100, secondClass);
  if (t.valign) o.pair(verticalCode, t.valign);
}

function vertexFlags(closed) { return closed ? 1 : 0; }

const list = (v) => (Array.isArray(v) ? v : []);
const xy = (p) => p?.point ?? p;  // a point, or a point with a weight or bulge beside it

// A hatch edge: line, circular arc, elliptic arc or spline; angles are radians in the database form.
function hatchEdge(o, edge) {
  o.pair(72, edge.type);
  if (edge.type === 1) { o.point(10, edge.start, false); o.point(11, edge.end, false); return; }
  if (edge.type === 2 || edge.type === 3) {
    o.point(10, edge.center, false);
    if (edge.type === 3) { o.point(11, edge.end, false); o.num(40, edge.lengthOfMinorAxis); } else o.num(40, edge.radius);
    o.num(50, (edge.startAngle ?? 0) * DEG); o.num(51, (edge.endAngle ?? 0) * DEG); o.pair(73, edge.isCCW ? 1 : 0);
    return;
  }
  const knots = list(edge.knots), controls = list(edge.controlPoints), fit = list(edge.fitDatum);
  const rational = controls.some((c) => (c.weight ?? c.w ?? 1) !== 1);
  o.pair(94, edge.degree ?? 3); o.pair(73, rational ? 1 : 0); o.pair(74, edge.isPeriodic ? 1 : 0);
  o.pair(95, knots.length); o.pair(96, controls.length);
  for (const k of knots) o.num(40, k);
  for (const c of controls) { o.point(10, xy(c), false); if (rational) o.num(42, c.weight ?? c.w ?? 1); }
  o.pair(97, fit.length);
  for (const p of fit) o.point(11, xy(p), false);
  if (fit.length) { o.point(12, edge.startTangent ?? {}, false); o.point(13, edge.endTangent ?? {}, false); }
}

function hatchPath(o, path) {
  const flag = path.boundaryPathTypeFlag ?? 0;
  o.pair(92, flag);
  if (flag & 2) {
    const vertices = list(path.vertices);
    o.pair(72, path.hasBulge ? 1 : 0); o.pair(73, path.isClosed === false ? 0 : 1); o.pair(93, vertices.length);
    for (const v of vertices) { o.point(10, v, false); if (path.hasBulge) o.num(42, v.bulge); }
  } else {
    const edges = list(path.edges).filter((edge) => edge && edge.type >= 1 && edge.type <= 4);
    o.pair(93, edges.length);
    for (const edge of edges) hatchEdge(o, edge);
  }
  o.pair(97, 0);
}

// Pattern lines are kept as the drawing placed them (scale and angle applied).
function hatchPattern(o, e) {
  const lines = list(e.definitionLines);
  o.num(52, (e.patternAngle ?? 0) * DEG); o.num(41, e.patternScale ?? 1); o.pair(77, 0); o.pair(78, lines.length);
  for (const l of lines) {
    const dashes = list(l.dashLengths);
    o.num(53, (l.angle ?? 0) * DEG); o.num(43, l.base?.x); o.num(44, l.base?.y); o.num(45, l.offset?.x); o.num(46, l.offset?.y);
    o.pair(79, dashes.length);
    for (const d of dashes) o.num(49, d);
  }
}

function hatchGradient(o, e) {
  const colours = list(e.gradientColors);
  o.pair(450, 1); o.pair(451, 0); o.pair(452, e.gradientColorFlag ?? 0); o.pair(453, colours.length);
  o.num(460, e.gradientRotation ?? 0); o.num(461, e.gradientDefinition ?? 0); o.num(462, e.colorTint ?? 0);
  for (const [i, c] of colours.entries()) {
    o.num(463, i); o.pair(63, c.colorIndex ?? 7); o.pair(421, Number(c.rgb ?? c.color?.rgb ?? 0) & 0xffffff);
  }
  o.text(470, e.gradientName || 'LINEAR');
}

// IMAGE and WIPEOUT: the frame in pixels placed by the insertion point and pixel vectors; an image also names
// its IMAGEDEF (the raster file).
function raster(o, e, subclass, clip) {
  o.pair(100, subclass); o.pair(90, e.version ?? 0); o.point(10, e.position); o.point(11, e.uPixel); o.point(12, e.vPixel);
  o.point(13, e.imageSize, false);
  if (e.imageDefHandle) o.pair(340, e.imageDefHandle);
  o.pair(70, e.flags ?? 7); o.pair(280, e.clipping ?? 0);
  o.pair(281, e.brightness ?? 50); o.pair(282, e.contrast ?? 50); o.pair(283, e.fade ?? 0);
  o.pair(71, e.clippingBoundaryType ?? 1); o.pair(91, clip.length);
  for (const p of clip) o.point(14, p, false);
}

// The database form reads an image's clip boundary, two numbers a vertex, as points of three: the numbers
// in order, paired again.
function imageClip(e) {
  const count = Math.max(0, Math.trunc(Number(e.countBoundaryPoints) || 0));
  const numbers = list(e.clippingBoundaryPath).flatMap((p) => [p?.x, p?.y, p?.z]).slice(0, 2 * count);
  const clip = [];
  for (let i = 0; i + 1 < numbers.length; i += 2) clip.push({ x: numbers[i], y: numbers[i + 1] });
  return clip;
}

// Before R2007 the database form reads a multileader's text as UTF-16 where the drawing holds code-page bytes:
// the units' bytes, decoded as the drawing's code page, give the text back.
const CODE_PAGES = { ANSI_932: 'shift_jis', ANSI_936: 'gbk', ANSI_949: 'euc-kr', ANSI_950: 'big5' };
function codePageText(text, codePage) {
  const bytes = [];
  for (const c of String(text ?? '')) {
    const unit = c.charCodeAt(0);
    bytes.push(unit & 0xff, unit >> 8);
  }
  while (bytes.length && bytes[bytes.length - 1] === 0) bytes.pop();
  const label = CODE_PAGES[codePage] ?? (/^ANSI_125\d$/.test(codePage ?? '') ? `windows-${codePage.slice(5)}` : 'windows-1252');
  return new TextDecoder(label).decode(new Uint8Array(bytes));
}

// MULTILEADER: its context (content, then each leader with its lines) and the style values it overrides.
// The block content names its block by the block record's handle, which the BLOCK_RECORD table carries.
function multileader(o, e, ctx) {
  const block = e.blockContent ?? {};
  o.pair(100, 'AcDbMLeader'); o.pair(270, 2); o.pair(300, 'CONTEXT_DATA{');
  o.num(40, e.contentScale ?? 1); o.point(10, e.contentBasePosition); o.num(41, e.textHeight); o.num(140, e.arrowheadSize);
  o.num(145, e.landingGap); o.pair(174, e.textLeftAttachmentType ?? 1); o.pair(175, e.textRightAttachmentType ?? 1);
  o.pair(176, e.textAlignmentType ?? 0); o.pair(177, 0); o.pair(290, e.hasMText ? 1 : 0);
  if (e.hasMText) {
    const parts = pieces(ctx.unicode ? e.textContent : codePageText(e.textContent, ctx.codePage));
    o.pair(304, parts[0]); o.point(11, e.normal ?? { x: 0, y: 0, z: 1 }); o.point(12, e.textAnchor); o.point(13, e.textDirection ?? { x: 1, y: 0, z: 0 });
    o.num(42, e.textRotation); o.num(43, e.textWidth); o.num(44, 0); o.num(45, e.textLineSpacingFactor ?? 1);
    o.pair(170, e.textLineSpacingStyle ?? 1); o.pair(90, e.textColor ?? -1056964608); o.pair(171, e.textAttachment ?? 1);
    o.pair(172, e.textFlowDirection ?? 1); o.pair(91, -1073741824); o.num(141, 1.5); o.pair(92, 0); o.pair(291, 0);
    o.pair(292, 0); o.pair(173, 0); o.pair(293, 0); o.num(142, 0); o.num(143, 0); o.pair(295, 0);
  }
  const blockId = block.blockContentId || e.blockContentId;
  o.pair(296, e.hasBlock && blockId ? 1 : 0);
  if (e.hasBlock && blockId) {
    o.pair(341, blockId); o.point(14, block.normal ?? { x: 0, y: 0, z: 1 }); o.point(15, block.position ?? e.contentBasePosition);
    o.point(16, block.scale ?? e.blockContentScale ?? { x: 1, y: 1, z: 1 }); o.num(46, block.rotation ?? e.blockContentRotation);
    o.pair(93, block.color ?? e.blockContentColor ?? -1056964608);
    const matrix = list(block.transformationMatrix);
    for (let i = 0; i < 16; ++i) o.num(47, matrix[i] ?? (i % 5 === 0 ? 1 : 0));
  }
  o.point(110, e.planeOrigin); o.point(111, e.planeXAxisDirection ?? { x: 1, y: 0, z: 0 });
  o.point(112, e.planeYAxisDirection ?? { x: 0, y: 1, z: 0 }); o.pair(297, e.planeNormalReversed ? 1 : 0);
  for (const leader of list(e.leaderSections)) {
    o.pair(302, 'LEADER{'); o.pair(290, leader.lastLeaderLinePointSet === false ? 0 : 1); o.pair(291, leader.doglegVectorSet ? 1 : 0);
    o.point(10, leader.lastLeaderLinePoint); o.point(11, leader.doglegVector ?? { x: 1, y: 0, z: 0 });
    o.pair(90, leader.leaderBranchIndex ?? 0); o.num(40, leader.doglegLength);
    for (const line of list(leader.leaderLines)) {
      o.pair(304, 'LEADER_LINE{');
      for (const v of list(line.vertices)) o.point(10, v);
      o.pair(91, line.leaderLineIndex ?? 0); o.pair(305, '}');
    }
    o.pair(271, 0); o.pair(303, '}');
  }
  o.pair(272, 9); o.pair(273, 9); o.pair(301, '}');
  o.pair(90, e.propertyOverrideFlag ?? 0); o.pair(170, e.leaderLineType ?? 1); o.pair(91, e.leaderLineColor ?? -1056964608);
  o.pair(171, e.leaderLineWeight ?? -2); o.pair(290, e.landingEnabled === false ? 0 : 1); o.pair(291, e.doglegEnabled === false ? 0 : 1);
  o.num(41, e.doglegLength); o.num(42, e.arrowheadSize); o.pair(172, e.contentType ?? (e.hasBlock ? 1 : 2));
  o.pair(173, e.textLeftAttachmentType ?? 1); o.pair(95, e.textRightAttachmentType ?? 1); o.pair(174, e.textAngleType ?? 1);
  o.pair(175, e.textAlignmentType ?? 0); o.pair(92, e.textColor ?? -1056964608); o.pair(292, e.textFrameEnabled ? 1 : 0);
  if (e.hasBlock && blockId) o.pair(344, blockId);
  o.pair(93, e.blockContentColor ?? -1056964608); o.point(10, e.blockContentScale ?? { x: 1, y: 1, z: 1 });
  o.num(43, e.blockContentRotation); o.pair(176, e.blockContentConnectionType ?? 0); o.pair(293, 0);
  o.pair(294, e.textDirectionNegative ? 1 : 0); o.pair(178, e.textAlignInIPE ?? 0); o.pair(179, e.textAttachmentPoint ?? 1);
  o.num(45, 1); o.pair(271, e.textAttachmentDirection ?? 0); o.pair(272, e.bottomTextAttachmentDirection ?? 9);
  o.pair(273, e.topTextAttachmentDirection ?? 9);
}

const WRITERS = {
  LINE(o, e) { o.pair(100, 'AcDbLine'); o.point(10, e.startPoint); o.point(11, e.endPoint); },
  CIRCLE(o, e) { o.pair(100, 'AcDbCircle'); o.point(10, e.center); o.num(40, e.radius); },
  ARC(o, e) {
    o.pair(100, 'AcDbCircle'); o.point(10, e.center); o.num(40, e.radius); o.pair(100, 'AcDbArc'); o.num(50, e.startAngle * DEG); o.num(51, e.endAngle * DEG); },
  POINT(o, e) { o.pair(100, 'AcDbPoint'); o.point(10, e.position); },
  ELLIPSE(o, e) {
    o.pair(100, 'AcDbEllipse'); o.point(10, e.center); o.point(11, e.majorAxisEndPoint); o.num(40, e.axisRatio);
    o.num(41, e.startAngle); o.num(42, e.endAngle);
  },
  LWPOLYLINE(o, e) {
    const vertices = e.vertices ?? [];
    o.pair(100, 'AcDbPolyline');
    o.pair(90, vertices.length);
    o.pair(70, (e.flag ?? 0) & DWG_LWPOLYLINE_CLOSED ? 1 : 0);
    if (e.constantWidth) o.num(43, e.constantWidth);
    if (e.elevation) o.num(38, e.elevation);
    for (const v of vertices) {
      o.num(10, v.x); o.num(20, v.y);
      if (v.startWidth || v.endWidth) { o.num(40, v.startWidth); o.num(41, v.endWidth); }
      if (v.bulge) o.num(42, v.bulge);
    }
  },
  SPLINE(o, e) {
    const knots = e.knots ?? [], control = e.controlPoints ?? [], fit = e.fitPoints ?? [], weights = e.weights ?? [];
    o.pair(100, 'AcDbSpline'); o.pair(70, e.flag ?? 0); o.pair(71, e.degree ?? 3);
    o.pair(72, knots.length); o.pair(73, control.length); o.pair(74, fit.length);
    for (const k of knots) o.num(40, k);
    if (weights.length === control.length) for (const w of weights) o.num(41, w);
    for (const p of control) o.point(10, p);
    for (const p of fit) o.point(11, p);
  },
  SOLID(o, e) { o.pair(100, 'AcDbTrace'); o.point(10, e.corner1); o.point(11, e.corner2); o.point(12, e.corner3); o.point(13, e.corner4 ?? e.corner3); },
  TEXT(o, e) { o.pair(100, 'AcDbText'); textBase(o, e, 73, 'AcDbText'); },
  MTEXT(o, e) {
    o.pair(100, 'AcDbMText'); o.point(10, e.insertionPoint); o.num(40, e.textHeight); o.num(41, e.rectWidth);
    o.pair(71, e.attachmentPoint || 1); o.pair(72, e.drawingDirection || 1);
    const parts = pieces(e.text);
    for (const p of parts.slice(0, -1)) o.pair(3, p);
    o.pair(1, parts[parts.length - 1]);
    o.text(7, e.styleName || 'Standard');
    o.num(50, (e.rotation ?? 0) * DEG);
    if (e.lineSpacing) o.num(44, e.lineSpacing);
  },
  ATTDEF(o, e) {
    o.pair(100, 'AcDbText'); textBase(o, e.text ?? {}, 74, 'AcDbAttributeDefinition'); o.text(3, e.prompt); o.text(2, e.tag); o.pair(70, e.flags ?? 0); },
  SHAPE(o, e) {
    o.pair(100, 'AcDbShape'); o.point(10, e.insertionPoint); o.num(40, e.size); o.text(2, e.styleName); o.num(50, (e.rotation ?? 0) * DEG);
    o.num(41, e.xScale ?? 1);
  },
  HATCH(o, e) {
    const paths = list(e.boundaryPaths), solid = e.solidFill === 1 || e.gradientFlag === 1;
    o.pair(100, 'AcDbHatch'); o.point(10, { x: 0, y: 0, z: e.elevation ?? 0 });
    o.point(210, e.extrusionDirection ?? { x: 0, y: 0, z: 1 });
    o.text(2, e.patternName || (solid ? 'SOLID' : 'USER')); o.pair(70, solid ? 1 : 0); o.pair(71, e.associativity ? 1 : 0);
    o.pair(91, paths.length);
    for (const path of paths) hatchPath(o, path);
    o.pair(75, e.hatchStyle ?? 0); o.pair(76, e.patternType ?? 1);
    if (!solid) hatchPattern(o, e);
    o.num(47, e.pixelSize ?? 0);
    const seeds = list(e.seedPoints);
    o.pair(98, seeds.length);
    for (const p of seeds) o.point(10, p, false);
    if (e.gradientFlag === 1) hatchGradient(o, e);
  },
  '3DFACE'(o, e) {
    o.pair(100, 'AcDbFace'); o.point(10, e.corner1); o.point(11, e.corner2); o.point(12, e.corner3); o.point(13, e.corner4 ?? e.corner3);
    o.pair(70, e.flag ?? 0);
  },
  TOLERANCE(o, e) {
    o.pair(100, 'AcDbFcf'); o.text(3, e.styleName || 'Standard'); o.point(10, e.insertionPoint); o.text(1, e.text);
    o.point(210, e.extrusionDirection ?? { x: 0, y: 0, z: 1 }); o.point(11, e.xAxisDirection ?? { x: 1, y: 0, z: 0 });
  },
  MLINE(o, e) {
    const vertices = list(e.vertices);
    const lines = Math.max(0, ...vertices.map((v) => list(v.lines).length));
    o.pair(100, 'AcDbMline'); o.text(2, e.mlineStyle || 'STANDARD'); o.num(40, e.scale ?? 1); o.pair(70, e.justification ?? 0);
    o.pair(71, e.flags ?? 1); o.pair(72, vertices.length); o.pair(73, lines); o.point(10, e.startPoint);
    o.point(210, e.extrusionDirection ?? { x: 0, y: 0, z: 1 });
    for (const v of vertices) {
      o.point(11, v.vertex); o.point(12, v.vertexDirection); o.point(13, v.miterDirection);
      for (let i = 0; i < lines; ++i) {
        const line = list(v.lines)[i] ?? {};
        const params = list(line.segmentParams), fills = list(line.areaFillParams);
        o.pair(74, params.length);
        for (const p of params) o.num(41, p);
        o.pair(75, fills.length);
        for (const p of fills) o.num(42, p);
      }
    }
  },
  XLINE(o, e) { o.pair(100, 'AcDbXline'); o.point(10, e.firstPoint); o.point(11, e.unitDirection); },
  RAY(o, e) { o.pair(100, 'AcDbRay'); o.point(10, e.firstPoint); o.point(11, e.unitDirection); },
  WIPEOUT(o, e) { raster(o, e, 'AcDbWipeout', list(e.clippingBoundaryPath)); },
  IMAGE(o, e) { raster(o, e, 'AcDbRasterImage', imageClip(e)); },
  MULTILEADER: multileader,
  LEADER(o, e) {
    const vertices = e.vertices ?? [];
    o.pair(100, 'AcDbLeader'); o.text(3, e.styleName || 'Standard'); o.pair(71, e.isArrowheadEnabled ? 1 : 0); o.pair(72, e.isSpline ? 1 : 0);
    o.pair(76, vertices.length);
    for (const p of vertices) o.point(10, p);
  },
  DIMENSION(o, e) {
    o.pair(100, 'AcDbDimension'); o.text(2, e.name); o.point(10, e.definitionPoint); o.point(11, { ...e.textPoint, z: 0 });
    o.pair(70, e.dimensionType ?? 0); o.text(1, e.text ?? ''); o.text(3, e.styleName || 'Standard');
    if (e.measurement !== undefined) o.num(42, e.measurement);
    if (e.insertionPoint) o.point(12, { ...e.insertionPoint, z: 0 });
    for (const [code, key] of [[13, 'subDefinitionPoint1'], [14, 'subDefinitionPoint2'], [15, 'centerPoint'], [16, 'arcPoint']])
      if (e[key]) o.point(code, e[key]);
    if (e.rotationAngle) o.num(50, e.rotationAngle * DEG);
  },
};
WRITERS.TRACE = WRITERS.SOLID;

function polyline(o, e, is3d, ctx) {
  common(o, e, 'POLYLINE');
  o.pair(100, is3d ? 'AcDb3dPolyline' : 'AcDb2dPolyline');
  o.pair(66, 1);
  o.point(10, { x: 0, y: 0, z: e.elevation ?? 0 });
  o.pair(70, (e.flag ?? 0) | (is3d ? 8 : 0));
  for (const v of e.vertices ?? []) {
    common(o, { ...v, layer: v.layer || e.layer, handle: v.handle }, 'VERTEX');
    o.pair(100, 'AcDbVertex'); o.pair(100, is3d ? 'AcDb3dPolylineVertex' : 'AcDb2dVertex');
    o.point(10, v);
    if (v.bulge) o.num(42, v.bulge);
    o.pair(70, (v.flag ?? 0) | (is3d ? 32 : 0));
  }
  common(o, { layer: e.layer, handle: ctx.newHandle() }, 'SEQEND');
}

function insert(o, e, ctx) {
  const attribs = e.attribs ?? [];
  common(o, e, 'INSERT');
  o.pair(100, 'AcDbBlockReference');
  if (attribs.length) o.pair(66, 1);
  o.text(2, e.name);
  o.point(10, e.insertionPoint);
  o.num(41, e.xScale ?? 1); o.num(42, e.yScale ?? 1); o.num(43, e.zScale ?? 1);
  o.num(50, (e.rotation ?? 0) * DEG);
  if (!attribs.length) return;
  for (const a of attribs) {
    common(o, a, 'ATTRIB');
    o.pair(100, 'AcDbText');
    textBase(o, a.text ?? {}, 74, 'AcDbAttribute');
    o.text(2, a.tag);
    o.pair(70, a.flags ?? 0);
  }
  common(o, { layer: e.layer, handle: ctx.newHandle() }, 'SEQEND');
}

function entity(o, e, ctx) {
  if (e.type === 'INSERT') return insert(o, e, ctx);
  if (e.type === 'ATTRIB' && ctx.attribs.has(e.handle)) return;  // also listed on its own; written with its INSERT
  if (e.type === 'POLYLINE2D' || e.type === 'POLYLINE3D') return polyline(o, e, e.type === 'POLYLINE3D', ctx);
  const write = WRITERS[e.type];
  if (!write) {
    ctx.skipped.set(e.type, (ctx.skipped.get(e.type) ?? 0) + 1);
    return;
  }
  common(o, e, e.type);
  write(o, e, ctx);
}

function header(o, db, version) {
  const h = db.header ?? {};
  o.pair(0, 'SECTION'); o.pair(2, 'HEADER');
  o.pair(9, '$ACADVER'); o.pair(1, version?.hdr || 'AC1015');
  o.pair(9, '$DWGCODEPAGE'); o.pair(3, h.DWGCODEPAGE || 'ANSI_936');
  for (const [name, code] of [['INSBASE', 10], ['EXTMIN', 10], ['EXTMAX', 10]])
    if (h[name]) { o.pair(9, `$${name}`); o.point(code, h[name]); }
  o.pair(9, '$MEASUREMENT'); o.pair(70, h.MEASUREMENT ?? 1);
  if (h.INSUNITS !== undefined) { o.pair(9, '$INSUNITS'); o.pair(70, h.INSUNITS); }
  o.pair(0, 'ENDSEC');
}

function table(o, name, entries, write) {
  o.pair(0, 'TABLE'); o.pair(2, name); o.pair(70, entries.length);
  for (const r of entries) {
    o.pair(0, name);
    if (r.handle) o.pair(5, r.handle);
    o.text(2, r.name);
    write(r);
  }
  o.pair(0, 'ENDTAB');
}

function tables(o, db) {
  const t = db.tables ?? {};
  const entries = (name) => t[name]?.entries ?? [];
  o.pair(0, 'SECTION'); o.pair(2, 'TABLES');
  table(o, 'VPORT', entries('VPORT').filter((v) => v.name?.toUpperCase() === '*ACTIVE'), (v) => {
    o.pair(70, 0); o.point(12, v.center, false); o.num(40, v.viewHeight); o.num(41, v.aspectRatio ?? 1);
  });
  table(o, 'LTYPE', entries('LTYPE'), (l) => {
    const pattern = l.pattern ?? [];
    o.pair(70, l.standardFlag & ~64); o.text(3, l.description); o.pair(72, 65);
    o.pair(73, pattern.length); o.num(40, l.totalPatternLength);
    for (const p of pattern) { o.num(49, p.elementLength); o.pair(74, 0); }
  });
  table(o, 'LAYER', entries('LAYER'), (l) => {
    o.pair(70, (l.frozen ? 1 : 0) | (l.locked ? 4 : 0));
    const colour = Math.abs(l.colorIndex || 7);
    o.pair(62, l.off ? -colour : colour);
    o.text(6, l.lineType || 'Continuous');
    o.pair(290, l.plotFlag === 0 ? 0 : 1);
    o.pair(370, weight(l.lineweight));
  });
  table(o, 'STYLE', entries('STYLE'), (s) => {
    o.pair(70, s.standardFlag & ~64); o.num(40, s.fixedTextHeight); o.num(41, s.widthFactor || 1);
    o.num(50, (s.obliqueAngle ?? 0) * DEG); o.pair(71, s.textGenerationFlag ?? 0); o.num(42, s.lastHeight);
    o.text(3, s.font || 'txt'); o.text(4, s.bigFont ?? '');
  });
  table(o, 'BLOCK_RECORD', entries('BLOCK_RECORD'), () => {});  // the handles a multileader's block is named by
  o.pair(0, 'ENDSEC');
}

const isLayout = (name) => /^\*(model|paper)_space$/i.test(name ?? '');

function blocks(o, db, ctx) {
  o.pair(0, 'SECTION'); o.pair(2, 'BLOCKS');
  for (const b of db.tables?.BLOCK_RECORD?.entries ?? []) {
    if (isLayout(b.name)) continue;  // their entities are the ENTITIES section
    o.pair(0, 'BLOCK'); o.pair(5, ctx.newHandle()); o.pair(8, '0'); o.text(2, b.name);
    o.pair(70, b.flags & 3); o.point(10, b.basePoint); o.text(3, b.name);
    for (const e of b.entities ?? []) entity(o, e, ctx);
    o.pair(0, 'ENDBLK'); o.pair(5, ctx.newHandle()); o.pair(8, '0');
  }
  o.pair(0, 'ENDSEC');
}

// The raster files images name, in the root dictionary's ACAD_IMAGE_DICT (readers take the section's first
// object for the root).
function objects(o, db, ctx) {
  const defs = list(db.objects?.IMAGEDEF).filter((d) => d.handle);
  o.pair(0, 'SECTION'); o.pair(2, 'OBJECTS');
  if (defs.length) {
    const root = ctx.newHandle(), images = ctx.newHandle();
    const dictionary = (handle, owner, entries) => {
      o.pair(0, 'DICTIONARY'); o.pair(5, handle); o.pair(330, owner); o.pair(100, 'AcDbDictionary'); o.pair(281, 1);
      for (const [name, target] of entries) { o.text(3, name); o.pair(350, target); }
    };
    dictionary(root, 0, [['ACAD_IMAGE_DICT', images]]);
    dictionary(images, root, defs.map((d, i) => [`IMAGE${i + 1}`, d.handle]));
    for (const d of defs) {
      o.pair(0, 'IMAGEDEF'); o.pair(5, d.handle); o.pair(330, images); o.pair(100, 'AcDbRasterImageDef'); o.pair(90, 0);
      o.text(1, d.fileName); o.point(10, d.size, false); o.point(11, d.sizeOfOnePixel, false); o.pair(280, d.isLoaded ? 1 : 0);
      o.pair(281, d.resolutionUnits ?? 0);
    }
  }
  o.pair(0, 'ENDSEC');
}

function attribHandles(db) {
  const handles = new Set();
  const inserts = [...(db.entities ?? []), ...(db.tables?.BLOCK_RECORD?.entries ?? []).flatMap((b) => b.entities ?? [])];
  for (const e of inserts)
    for (const a of e.type === 'INSERT' ? e.attribs ?? [] : []) handles.add(a.handle);
  return handles;
}

export function writeDxf(db, version) {
  const o = new Out();
  let seed = 0;
  for (const b of db.tables?.BLOCK_RECORD?.entries ?? [])
    for (const e of b.entities ?? []) seed = Math.max(seed, parseInt(e.handle, 16) || 0);
  for (const e of db.entities ?? []) seed = Math.max(seed, parseInt(e.handle, 16) || 0);
  const ctx = { skipped: new Map(), attribs: attribHandles(db), newHandle: () => (++seed + 0x100000).toString(16).toUpperCase(),
    unicode: (version?.hdr ?? '') >= 'AC1021', codePage: db.header?.DWGCODEPAGE };
  header(o, db, version);
  tables(o, db);
  blocks(o, db, ctx);
  o.pair(0, 'SECTION'); o.pair(2, 'ENTITIES');
  for (const e of db.entities ?? []) entity(o, e, ctx);
  o.pair(0, 'ENDSEC');
  objects(o, db, ctx);
  o.pair(0, 'EOF');
  return { text: o.toString(), skipped: ctx.skipped };
}
